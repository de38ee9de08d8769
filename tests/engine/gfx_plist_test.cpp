/*
 * Checks the property list reader at three levels: parsing text into a tree of typed values,
 * loading a file from the asset tree with errors logged, and agreement with Python's plistlib in
 * both directions. Parse failures are judged by the reason text handed back through the error
 * argument, load failures by the captured log lines. The Python comparison runs as a child process
 * and is skipped where python3 cannot be started.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/render/plist.h"
#include "gfx_test_support.h"

namespace engine::gfxtest {
namespace {

// Runs an empty program with its output discarded. A zero status means the interpreter exists and
// starts.
bool havePython() { return std::system("python3 -c pass > /dev/null 2>&1") == 0; }

// Adds the XML header and the plist element, so a case needs to spell out only its body.
std::string wrap(const std::string& body) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">" + body + "</plist>";
}

TEST(Plist, ReadsEveryValueTypeIntoATree) {
  std::string error;
  auto root = plist::parse(wrap(R"(
    <dict>
      <key>name</key><string>a &amp; b</string>
      <key>count</key><integer>-42</integer>
      <key>scale</key><real>2.5e1</real>
      <key>on</key><true/>
      <key>off</key><false/>
      <key>blob</key><data>
        aGVs
        bG8=
      </data>
      <key>when</key><date>2024-01-02T03:04:05Z</date>
      <key>list</key><array><integer>1</integer><dict/><string/></array>
    </dict>)"),
                           &error);
  // Stops here on failure, because the lines below dereference root.
  ASSERT_TRUE(root) << error;
  ASSERT_EQ(root->type(), plist::Value::Type::Dict);
  // Keys must come back in document order, not sorted.
  EXPECT_EQ(root->keys(), (std::vector<std::string>{"name", "count", "scale", "on", "off", "blob",
                                                    "when", "list"}));
  EXPECT_EQ(*root->find("name")->string(), "a & b");
  EXPECT_EQ(root->find("count")->integer(), -42);
  // An integer can also be read as a number, but a real does not convert the other way, as the
  // scale checks show.
  EXPECT_EQ(root->find("count")->number(), -42.0);
  EXPECT_EQ(root->find("scale")->number(), 25.0);
  EXPECT_FALSE(root->find("scale")->integer()) << "a real is not an integer";
  EXPECT_EQ(root->find("on")->boolean(), true);
  EXPECT_EQ(root->find("off")->boolean(), false);
  // The line breaks and indentation inside the data element are dropped, but the text stays in its
  // encoded form. string() returns null for it, so data cannot be mistaken for a string.
  EXPECT_EQ(*root->find("blob")->rawText(), "aGVsbG8=");
  EXPECT_EQ(root->find("blob")->string(), nullptr);
  EXPECT_EQ(*root->find("when")->rawText(), "2024-01-02T03:04:05Z");
  const plist::Value* list = root->find("list");
  ASSERT_EQ(list->size(), 3u);
  EXPECT_EQ(list->items()[1].type(), plist::Value::Type::Dict);
  // An empty string element yields a pointer to an empty string, not null, which keeps it distinct
  // from a value of another type.
  EXPECT_EQ(*list->items()[2].string(), "");
  EXPECT_EQ(root->find("missing"), nullptr);
  EXPECT_EQ(list->find("name"), nullptr) << "an array has no keys";
}

TEST(Plist, RejectsDamagedDocumentsWithAReason) {
  struct Case {
    const char* what;
    std::string xml;
    const char* reason;
  };
  // 70 nested arrays go past the limit of 64 levels, so the parser must stop with an error instead
  // of recursing as deep as the input asks.
  std::string deep;
  for (int i = 0; i < 70; ++i) deep += "<array>";
  for (int i = 0; i < 70; ++i) deep += "</array>";
  // Cutting at 80 characters ends the text inside the opening string tag: the header and plist tag
  // take 60, and the next 20 stop at "<s". The overflow case has 20 digits, about 1e20, beyond any
  // 64-bit integer, and 1e999 exceeds the largest double.
  const std::vector<Case> cases = {
      {"not XML", "garbage \x01\x02", "not XML"},
      {"truncated", wrap("<dict><key>a</key><string>x</string></dict>").substr(0, 80), "not XML"},
      {"other root", "<html/>", "not <plist>"},
      {"empty plist", wrap(""), "empty"},
      {"two top values", wrap("<dict/><dict/>"), "more than one"},
      {"key without value", wrap("<dict><key>a</key></dict>"), "no value"},
      {"key twice", wrap("<dict><key>a</key><true/><key>a</key><false/></dict>"), "twice"},
      {"value without key", wrap("<dict><string>x</string></dict>"), "<key> belongs"},
      {"bad integer", wrap("<integer>12abc</integer>"), "not an integer"},
      {"empty integer", wrap("<integer></integer>"), "not an integer"},
      {"integer overflow", wrap("<integer>99999999999999999999</integer>"), "not an integer"},
      {"bad real", wrap("<real>one</real>"), "not a finite real"},
      {"infinite real", wrap("<real>1e999</real>"), "not a finite real"},
      {"unknown element", wrap("<float>1</float>"), "unknown element <float>"},
      {"string with elements", wrap("<string><b/></string>"), "holds elements"},
      {"true with content", wrap("<true>yes</true>"), "has content"},
      {"too deep", wrap(deep), "deeper than 64"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(plist::parse(c.xml, &error)) << c.what;
    // Matches a fragment of the message, so the wording around it may change without breaking the
    // case.
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
  }
}

class PlistFiles : public GfxTest {};

TEST_F(PlistFiles, LoadLogsOneLineNamingTheFile) {
  writeText(root_ / "broken.plist", wrap("<dict><key>a</key></dict>"));
  LogCapture log;
  EXPECT_FALSE(plist::load("broken.plist", "particle"));
  // A missing file must also produce one line, so the two loads give exactly two, in call order.
  EXPECT_FALSE(plist::load("absent.plist", "particle"));
  ASSERT_EQ(log.lines.size(), 2u);
  EXPECT_EQ(log.lines[0].tag, "particle");
  // The logged text joins the file name to the reason the parser gave.
  EXPECT_NE(log.lines[0].text.find("broken.plist: key \"a\" has no value"), std::string::npos);
  EXPECT_NE(log.lines[1].text.find("absent.plist"), std::string::npos);
}

// Our fixtures are what Python's own reader accepts, and what Python's writer
// produces is what we read.
TEST_F(PlistFiles, AgreesWithPythonsPlistlib) {
  if (!havePython()) GTEST_SKIP() << "python3 is not installed; the plistlib check is skipped";
  for (const char* name : {"sheet.plist", "sheet3.plist"}) {
    std::string command =
        "python3 -c \"import plistlib,sys; plistlib.load(open(sys.argv[1],'rb'))\" " +
        (root_ / name).string();
    // An exception in plistlib ends Python with a nonzero status, which is how a rejected fixture
    // shows up here.
    EXPECT_EQ(std::system(command.c_str()), 0) << name << " is not a property list to plistlib";
  }
  // Written into the asset root so that load() can find it by its relative name. The dictionary
  // mixes integers, a real, booleans, strings, a nested dict and an array of two types.
  std::string command =
      "python3 -c \"import plistlib,sys; plistlib.dump({'maxParticles': 40, 'angle': 90.5, "
      "'blendAdditive': True, 'textureFileName': 'star.png', 'frames': {'a.png': {'rotated': "
      "False}}, 'list': [1, 'two']}, open(sys.argv[1], 'wb'))\" " +
      (root_ / "written.plist").string();
  ASSERT_EQ(std::system(command.c_str()), 0);
  auto root = plist::load("written.plist", "test");
  ASSERT_TRUE(root);
  EXPECT_EQ(root->find("maxParticles")->integer(), 40);
  EXPECT_EQ(root->find("angle")->number(), 90.5);
  EXPECT_EQ(root->find("blendAdditive")->boolean(), true);
  EXPECT_EQ(*root->find("textureFileName")->string(), "star.png");
  // Follows three levels of dicts, and the key "a.png" must be taken whole, with its dot not read
  // as a path separator.
  EXPECT_EQ(root->find("frames")->find("a.png")->find("rotated")->boolean(), false);
  EXPECT_EQ(root->find("list")->size(), 2u);
}

}  // namespace
}  // namespace engine::gfxtest
