/*
 * Runs good and damaged maps through Map::load and Map::loadFile. Good fixtures must give one and
 * the same grid, flip bits and tile properties in each encoding; damaged ones must give nothing
 * and one log line. The damaged maps are made at run time: a Mutation, a function from text to
 * text, changes a good fixture, and the result goes into a scratch asset tree. The helpers at the
 * top build the cell data those mutations put in. The last tests compare a map's size with the
 * picture Tiled renders from the same file.
 */
#include "engine/tmx/tmx.h"

#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/assets.h"
#include "engine/base/log.h"
#include "engine/stage/stage.h"
#include "engine/tmx/base64.h"
#include "support/log_capture.h"

namespace engine::tmx {
namespace {
namespace fs = std::filesystem;

// For reading fixtures straight from disk. Map::load knows the same maps as "tmx/...", since its
// names start at the asset root.
const fs::path kFixtures = fs::path(FLIPSIDE_FIXTURES) / "tmx";

// The grid every single-layer fixture holds, 5 x 3, row by row from the top.
const std::vector<uint32_t> kGrid = {1, 0, 0, 2, 0,  //
                                     0, 3, 0, 0, 0,  //
                                     0, 0, 4, 0, 1};
// The same cells with the flip bits the fixtures set on two of them.
std::vector<uint32_t> rawGrid() {
  // The index is row * 5 + column: 6 is column 1 of row 1 (GID 3), 12 is column 2 of row 2 (GID
  // 4). The flags are high bits of the 32-bit cell and leave the GID below them intact: 3 with the
  // horizontal flag is 2147483651.
  std::vector<uint32_t> raw = kGrid;
  raw[6] |= kFlipHorizontal;
  raw[12] |= kFlipVertical | kFlipDiagonal;
  return raw;
}

using testing::LogCapture;

std::string readText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Replaces a file that is already there. The temporary stream closes at the end of the statement,
// so a load on the next line sees the whole text.
void writeText(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Lays each cell out as four bytes, lowest first, whatever the machine's own order. GID 3 with the
// horizontal flag, 0x80000003, becomes 03 00 00 80, and the 15 cells of the grid take 60 bytes.
std::string littleEndian(const std::vector<uint32_t>& gids) {
  std::string bytes;
  for (uint32_t gid : gids) {
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<char>(gid >> shift));
  }
  return bytes;
}

std::string zlibOf(const std::string& bytes) {
  // size goes into compress2 as the room in out and comes back as the bytes used. The buffer
  // therefore starts at the worst case and is cut down afterwards, or unused zero bytes would
  // follow the stream.
  uLongf size = compressBound(bytes.size());
  std::string out(size, '\0');
  EXPECT_EQ(compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                      reinterpret_cast<const Bytef*>(bytes.data()), bytes.size(), 9),
            Z_OK);
  out.resize(size);
  return out;
}

// Puts a comma between cells and only a line end after the last: {1, 0} gives "\n1,0\n". Flip bits
// are written as part of the number.
std::string csvOf(const std::vector<uint32_t>& gids) {
  std::string text = "\n";
  for (size_t i = 0; i < gids.size(); ++i)
    text += std::to_string(gids[i]) + (i + 1 < gids.size() ? "," : "\n");
  return text;
}

// "zlib_external.tmx" names its test "zlib".
std::string testNameOf(const std::string& fixture) { return fixture.substr(0, fixture.find('_')); }

class TmxTest : public ::testing::Test {
 protected:
  // gtest constructs the members before it calls SetUp, so the Stage that holds the root already
  // exists here.
  void SetUp() override { assets::setRoot(FLIPSIDE_FIXTURES); }
  Stage stage_;  // holds the asset tree
};

// ---------------------------------------------------------------------------
// Good maps

struct EncodingCase {
  const char* file;
  // The value source() must give, which counts from the asset root and not from the map's folder.
  const char* tilesetSource;  // empty when the tileset is embedded
};
// gtest finds this through the argument's namespace and prints the file name in failures instead
// of the struct's raw bytes, so it has to stay beside the struct.
void PrintTo(const EncodingCase& c, std::ostream* out) { *out << c.file; }

// TmxTest already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class TmxEncodings : public TmxTest, public ::testing::WithParamInterface<EncodingCase> {};

TEST_P(TmxEncodings, ReadsTheGridFlipBitsAndTileProperties) {
  // Starts before the load, so a line written while loading breaks the check below that there are
  // none.
  LogCapture log;
  auto map = Map::load(std::string("tmx/") + GetParam().file);
  ASSERT_TRUE(map);
  EXPECT_TRUE(log.lines.empty());
  EXPECT_EQ(map->width(), 5);
  EXPECT_EQ(map->height(), 3);
  EXPECT_EQ(map->tileWidth(), 16);
  EXPECT_EQ(map->tileHeight(), 16);

  // The pointer and the sizes are checked with ASSERT because the lines below dereference the
  // layer and index it by column and row.
  const TileLayer* layer = map->requireLayer("itemground");
  ASSERT_NE(layer, nullptr);
  ASSERT_EQ(layer->width(), 5);
  ASSERT_EQ(layer->height(), 3);
  // gids() has to come without flip bits: the fixtures store cell 6 as GID 3 with a flag, yet the
  // plain 3 of kGrid is expected. The bits are read apart, through flips().
  EXPECT_EQ(std::vector<uint32_t>(layer->gids().begin(), layer->gids().end()), kGrid);
  EXPECT_EQ(layer->gid(3, 0), 2u);
  EXPECT_EQ(layer->gid(1, 1), 3u);
  EXPECT_EQ(layer->flips(1, 1), kFlipHorizontal);
  EXPECT_EQ(layer->flips(2, 2), kFlipVertical | kFlipDiagonal);
  EXPECT_EQ(layer->flips(0, 0), 0u);

  ASSERT_EQ(map->tilesets().size(), 1u);
  EXPECT_EQ(map->tilesets()[0].source(), GetParam().tilesetSource);
  EXPECT_EQ(map->tilesets()[0].tileCount(), 4u);
  const Properties& coin = map->tileProperties(layer->gid(0, 0));
  EXPECT_EQ(coin.getString("type"), "money");
  EXPECT_EQ(coin.getString("imagename"), "coin");
  // getInt gives an optional, so a missing property fails here instead of passing as 0.
  EXPECT_EQ(coin.getInt("fanzhuan"), 0);
  const Properties& boots = map->tileProperties(layer->gid(1, 1));
  EXPECT_EQ(boots.getString("type"), "speed");
  EXPECT_EQ(boots.getInt("fanzhuan"), -1);
  EXPECT_TRUE(map->tileProperties(4).empty());  // a tile without properties
  EXPECT_TRUE(map->tileProperties(0).empty());  // an empty cell
}

// One test body runs on each file, which holds the five encodings to the same result. gtest wants
// test names that are unique in the suite and have no dots, hence testNameOf.
INSTANTIATE_TEST_SUITE_P(EveryEncoding, TmxEncodings,
                         ::testing::Values(EncodingCase{"csv_embedded.tmx", ""},
                                           EncodingCase{"xml_external.tmx", "tmx/items.tsx"},
                                           EncodingCase{"base64_external.tmx", "tmx/items.tsx"},
                                           EncodingCase{"zlib_external.tmx", "tmx/items.tsx"},
                                           EncodingCase{"gzip_external.tmx", "tmx/items.tsx"}),
                         [](const auto& test) { return testNameOf(test.param.file); });

TEST_F(TmxTest, GidsFindTheirOwnTilesetAmongSeveral) {
  auto map = Map::load("tmx/two_tilesets.tmx");
  ASSERT_TRUE(map);
  ASSERT_EQ(map->tilesets().size(), 2u);
  const Tileset& pickups = map->tilesets()[1];
  EXPECT_EQ(pickups.source(), "tmx/tilesets/pickups.tsx");
  EXPECT_EQ(pickups.firstGid(), 5u);
  // An image collection with tiles 0 and 3 owns four GIDs, holes included.
  EXPECT_EQ(pickups.tileCount(), 4u);

  // With four GIDs from 5 on, pickups covers 5 to 8: 8 is the last one in, 9 the first one out,
  // and 4 still belongs to the tileset before it. GID 6 is tile id 1 (6 - 5), one of the holes, so
  // it lies in the tileset's range but has no properties.
  EXPECT_EQ(map->tilesetFor(0), nullptr);
  EXPECT_EQ(map->tilesetFor(4)->name(), "items");
  EXPECT_EQ(map->tilesetFor(5), &pickups);
  EXPECT_EQ(map->tilesetFor(8), &pickups);
  EXPECT_EQ(map->tilesetFor(9), nullptr);

  const TileLayer* items = map->layer("itemground");
  ASSERT_NE(items, nullptr);
  EXPECT_EQ(map->tileProperties(items->gid(4, 0)).getString("type"), "addhp");
  EXPECT_EQ(map->tileProperties(items->gid(2, 1)).getString("imagename"), "shield");
  EXPECT_EQ(map->tileProperties(items->gid(0, 2)).getString("type"), "zhangai");
  EXPECT_TRUE(map->tileProperties(6).empty());  // a deleted tile of the collection
  EXPECT_EQ(map->layer("background")->gid(4, 2), 4u);
  EXPECT_EQ(map->layers().size(), 2u);
}

TEST_F(TmxTest, MapPropertiesAndTypedLookups) {
  auto map = Map::load("tmx/csv_embedded.tmx");
  ASSERT_TRUE(map);
  EXPECT_EQ(map->properties().getString("segment"), "tutorial");
  EXPECT_EQ(map->properties().getInt("speed"), 384);
  EXPECT_EQ(map->properties().getString("absent", "fallback"), "fallback");
  EXPECT_EQ(map->properties().find("absent"), nullptr);
  EXPECT_TRUE(Map::load("tmx/zlib_external.tmx")->properties().empty());

  struct IntCase {
    const char* text;
    std::optional<int> value;
  };
  // Apart from white space around it, the whole text must be a number that fits an int. "3abc" is
  // refused rather than read as 3, a plus sign is refused too, and 99999999999 is too large.
  for (const IntCase& c : std::vector<IntCase>{{"3", 3},
                                               {" 3\n", 3},
                                               {"-1", -1},
                                               {"+3", std::nullopt},
                                               {"3abc", std::nullopt},
                                               {"abc", std::nullopt},
                                               {"", std::nullopt},
                                               {"99999999999", std::nullopt}}) {
    // A fresh object for each case, because the first value of a name stays. If the later "7" won,
    // each case would give 7.
    Properties properties;
    properties.add("n", c.text);
    properties.add("n", "7");  // a repeated name keeps its first value
    EXPECT_EQ(properties.getInt("n"), c.value) << "\"" << c.text << "\"";
  }
}

TEST(TmxBase64, RoundTripsAndRejectsMalformedText) {
  // The lengths 0 to 4 cover text with no padding, with one "=" and with two. The last string
  // starts with a zero byte, so its length has to be given.
  for (const std::string& bytes : std::vector<std::string>{"", "a", "ab", "abc", "abcd",
                                                           std::string("\0\xff\x80\x01\x7f", 5)}) {
    // decodeBase64 gives an optional, so empty text must come back as an empty value and not as a
    // failure.
    EXPECT_EQ(decodeBase64(encodeBase64(bytes)), bytes) << encodeBase64(bytes);
  }
  EXPECT_EQ(encodeBase64("ab"), "YWI=");
  EXPECT_EQ(decodeBase64("\n   YW\nI=  \n"), "ab");
  // In order: padding missing, a character after padding, a group that carries only six bits, text
  // after the padded end, a character outside the alphabet, and padding after a full group.
  for (const char* bad : {"YWI", "YW=I", "Y===", "YWI=YWI=", "YW!=", "YWJj="}) {
    EXPECT_FALSE(decodeBase64(bad)) << bad;
  }
}

// ---------------------------------------------------------------------------
// Damaged maps: each must give nothing and exactly one log line with the reason.

using Mutation = std::function<std::string(std::string)>;

Mutation unchanged() {
  return [](std::string text) { return text; };
}
// Replaces every occurrence.
Mutation replaced(std::string from, std::string to) {
  // The strings are captured by value, because the Mutation is called after this function's
  // parameters are gone.
  return [from, to](std::string text) {
    // The search goes on behind the text just put in, so a replacement may contain what it
    // replaces. Turning "data" into "nodata" moves on six characters, past the new "data", which
    // would otherwise be found again without end.
    for (size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size())) {
      text.replace(at, from.size(), to);
    }
    return text;
  };
}
Mutation wholly(std::string replacement) {
  return [replacement](std::string) { return replacement; };
}
Mutation cutInHalf() {
  return [](std::string text) { return text.substr(0, text.size() / 2); };
}
// Swaps the text of the first layer's <data> element.
Mutation withData(std::string data) {
  return [data](std::string text) {
    // Only the text between the tags changes, so the encoding and compression attributes stay and
    // decide how the new data is read. If a tag is missing the map comes back as it was, and the
    // test that applies the damage then stops at its check that something changed.
    size_t open = text.find('>', text.find("<data"));
    size_t close = text.find("</data>");
    if (open == std::string::npos || close == std::string::npos) return text;
    return text.substr(0, open + 1) + data + text.substr(close);
  };
}
// The line ends and spaces around the text are no damage: decodeBase64 skips them, so a case fails
// only for its bytes.
Mutation withBase64Data(const std::string& bytes) {
  return withData("\n   " + encodeBase64(bytes) + "\n  ");
}
// A 1000 x 1000 map whose five zlib layers hold 5,000,000 cells in a few kilobytes.
Mutation manyLargeLayers() {
  return [](const std::string&) {
    // Four bytes for each of 1,000,000 empty cells. Each layer alone keeps to the 1,000,000 tiles
    // a map may have; only the sum is too large, as four layers reach the limit of 4,000,000 cells
    // and the fifth passes it. One compressed text serves all five.
    std::string data = encodeBase64(zlibOf(std::string(4'000'000, '\0')));
    std::string map =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.10\" "
        "orientation=\"orthogonal\" width=\"1000\" height=\"1000\" tilewidth=\"16\" "
        "tileheight=\"16\" infinite=\"0\">\n <tileset firstgid=\"1\" source=\"items.tsx\"/>\n";
    for (int i = 0; i < 5; ++i) {
      map += " <layer name=\"l" + std::to_string(i) +
             "\" width=\"1000\" height=\"1000\">\n  <data encoding=\"base64\" "
             "compression=\"zlib\">" +
             data + "</data>\n </layer>\n";
    }
    return map + "</map>\n";
  };
}

// One row of the damage table. With a base, at least one of the two mutations must change its
// text. The reason is matched as a part of the line, so it can leave out the rest.
struct Damage {
  const char* name;
  const char* base;  // fixture the map starts from; null writes no map at all
  Mutation map;
  Mutation tileset = unchanged();  // applied to items.tsx
  const char* reason = "";         // must appear in the log line
};

// A row keeps the encoding of its base, so the base decides which reader the damage reaches:
// csv_embedded.tmx for CSV, others for base64, zlib and gzip, and two_tilesets.tmx where two GID
// ranges have to clash. Messages count CSV values from 1.
std::vector<Damage> damages() {
  const std::string raw = littleEndian(rawGrid());
  // Good data for the layer, which rows below cut short or lengthen. The bomb row packs 16 MiB of
  // zeros instead, and its message gives no total, only that the 60 bytes needed were passed.
  const std::string zlibGrid = zlibOf(raw);
  // The tileset ends at GID 4, so 5 is the first number that belongs to none.
  std::vector<uint32_t> pastLastTileset = kGrid;
  pastLastTileset[0] = 5;
  // Cell 14 is column 4 of row 2. The message must name GID 5, so the flip bit has to come off
  // first; left on, the number would be 2147483653.
  std::vector<uint32_t> flippedPastLastTileset = kGrid;
  flippedPastLastTileset[14] = 5 | kFlipHorizontal;
  // One cell more than 5 x 3, and an empty one, so only the count is wrong.
  std::vector<uint32_t> sixteen = kGrid;
  sixteen.push_back(0);
  // Some rows sit right at a limit. In ASCII '/' comes just before '0' and ':' just after '9',
  // which tests both ends of the digits. 4294967296 is 2^32, one past a 32-bit cell. Six bytes off
  // zlibGrid are its four-byte checksum and two bytes of packed data. Four tiles from 536870910
  // would end at 536870913, past 2^29, where the flip bits begin. "../tmx/items.tsx" leaves the
  // tree because the scratch tree has the maps at its root.
  return {
      {"missing file", nullptr, unchanged(), unchanged(), "level.tmx: no such file"},
      {"truncated XML", "csv_embedded.tmx", cutInHalf(), unchanged(), "XML error at byte"},
      {"not a map", "csv_embedded.tmx", wholly("<?xml version=\"1.0\"?>\n<tileset name=\"x\"/>\n"),
       unchanged(), "no <map> element"},
      {"isometric", "csv_embedded.tmx", replaced("orthogonal", "isometric"), unchanged(),
       "orientation \"isometric\" is not orthogonal"},
      {"infinite", "csv_embedded.tmx", replaced("infinite=\"0\"", "infinite=\"1\""), unchanged(),
       "infinite maps are not supported"},
      {"non-numeric width", "csv_embedded.tmx", replaced("width=\"5\"", "width=\"five\""),
       unchanged(), "<map> width \"five\" is not a whole number"},
      {"negative height", "csv_embedded.tmx", replaced("height=\"3\"", "height=\"-3\""),
       unchanged(), "<map> height -3 is outside 1..1000000"},
      {"huge width", "csv_embedded.tmx", replaced("width=\"5\"", "width=\"99999999999\""),
       unchanged(), "<map> width 99999999999 is outside"},
      {"huge area", "csv_embedded.tmx",
       replaced("width=\"5\" height=\"3\"", "width=\"5000\" height=\"5000\""), unchanged(),
       "5000 x 5000 tiles is more than the 1000000 allowed"},
      {"zero tile width", "csv_embedded.tmx", replaced("tilewidth=\"16\"", "tilewidth=\"0\""),
       unchanged(), "<map> tilewidth 0 is outside"},
      {"too many cells in all layers", "csv_embedded.tmx", manyLargeLayers(), unchanged(),
       "layers hold more than 4000000 cells"},
      {"layer of another size", "csv_embedded.tmx",
       replaced("name=\"itemground\" width=\"5\"", "name=\"itemground\" width=\"4\""), unchanged(),
       "layer \"itemground\" is 4 x 3, the map 5 x 3"},
      {"layer without data", "csv_embedded.tmx", replaced("data", "nodata"), unchanged(),
       "layer \"itemground\" has no <data>"},
      {"missing layer", "csv_embedded.tmx", replaced("\"itemground\"", "\"ground\""), unchanged(),
       "no tile layer named \"itemground\""},
      {"csv too short", "csv_embedded.tmx", withData("1,0,0"), unchanged(),
       "layer \"itemground\": data holds 3 cells, the layer has 15"},
      {"csv too long", "csv_embedded.tmx", withData(csvOf(sixteen)), unchanged(),
       "data holds more than the layer's 15 cells"},
      {"csv word", "csv_embedded.tmx", withData("1,x,0"), unchanged(),
       "csv value 2 is not a tile number"},
      {"csv negative", "csv_embedded.tmx", withData("1,0,-4"), unchanged(),
       "csv value 3 is not a tile number"},
      {"csv of one-digit cells past the layer's", "csv_embedded.tmx",
       withData("1,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0"), unchanged(),
       "data holds more than the layer's 15 cells"},
      {"csv word among one-digit cells", "csv_embedded.tmx",
       withData("0,0,0,0,0,0,x,0,0,0,0,0,0,0,0"), unchanged(), "csv value 7 is not a tile number"},
      {"csv sign before the digits among one-digit cells", "csv_embedded.tmx",
       withData("0,0,0,0,0,/,0,0,0,0,0,0,0,0,0"), unchanged(), "csv value 6 is not a tile number"},
      {"csv sign past the digits among one-digit cells", "csv_embedded.tmx",
       withData("0,0,0,0,0,0,0,:,0,0,0,0,0,0,0"), unchanged(), "csv value 8 is not a tile number"},
      {"csv semicolon among one-digit cells", "csv_embedded.tmx",
       withData("0,0,0,0,0;0,0,0,0,0,0,0,0,0,0"), unchanged(), "csv value 5 is not a tile number"},
      {"csv plus sign", "csv_embedded.tmx", withData("1,+4,0"), unchanged(),
       "csv value 2 is not a tile number"},
      {"csv GID past 32 bits", "csv_embedded.tmx", withData("1,4294967296,0"), unchanged(),
       "csv value 2 is not a tile number"},
      {"csv GID of many digits", "csv_embedded.tmx", withData("1,0,000000000000000000004x"),
       unchanged(), "csv value 3 is not a tile number"},
      {"GID past the last tileset", "csv_embedded.tmx", withData(csvOf(pastLastTileset)),
       unchanged(), "GID 5 at column 0, row 0 is in no tileset"},
      {"flipped GID past the last tileset", "csv_embedded.tmx",
       withData(csvOf(flippedPastLastTileset)), unchanged(),
       "GID 5 at column 4, row 2 is in no tileset"},
      {"bad base64", "base64_external.tmx", withData("AAAA!AAA"), unchanged(),
       "data is not valid base64"},
      {"base64 too short", "base64_external.tmx", withBase64Data(raw.substr(0, 56)), unchanged(),
       "data is 56 bytes, the layer's 15 cells need 60"},
      {"zlib bomb", "zlib_external.tmx", withBase64Data(zlibOf(std::string(16 << 20, '\0'))),
       unchanged(), "zlib data inflates to more than 60 bytes"},
      {"zlib too short", "zlib_external.tmx", withBase64Data(zlibOf(raw.substr(0, 56))),
       unchanged(), "zlib data inflates to 56 bytes, the layer needs 60"},
      {"zlib cut short", "zlib_external.tmx",
       withBase64Data(zlibGrid.substr(0, zlibGrid.size() - 6)), unchanged(),
       "zlib data is cut short"},
      {"zlib with trailing bytes", "zlib_external.tmx", withBase64Data(zlibGrid + "junk"),
       unchanged(), "4 bytes follow the end of the zlib data"},
      {"not zlib", "zlib_external.tmx", withBase64Data("this is not zlib"), unchanged(),
       "zlib data is damaged"},
      {"gzip given zlib", "gzip_external.tmx", withBase64Data(zlibGrid), unchanged(),
       "gzip data is damaged"},
      {"unknown encoding", "base64_external.tmx", replaced("base64", "base32"), unchanged(),
       "unknown encoding \"base32\""},
      {"unknown compression", "zlib_external.tmx", replaced("zlib", "zstd"), unchanged(),
       "unknown compression \"zstd\""},
      {"compressed csv", "csv_embedded.tmx",
       replaced("encoding=\"csv\"", "encoding=\"csv\" compression=\"zlib\""), unchanged(),
       "compression \"zlib\" needs base64 encoding"},
      {"tileset path leaving the tree", "zlib_external.tmx",
       replaced("items.tsx", "../tmx/items.tsx"), unchanged(),
       "tileset \"../tmx/items.tsx\" leaves the asset tree"},
      {"tileset link leaving the tree", "zlib_external.tmx", replaced("items.tsx", "outside.tsx"),
       unchanged(), "tileset outside.tsx: path is empty or leaves the asset tree"},
      {"missing tileset", "zlib_external.tmx", replaced("items.tsx", "nothere.tsx"), unchanged(),
       "tileset nothere.tsx: no such file"},
      {"truncated tileset", "zlib_external.tmx", unchanged(), cutInHalf(),
       "tileset items.tsx: XML error at byte"},
      {"non-numeric tile count", "zlib_external.tmx", unchanged(),
       replaced("tilecount=\"4\"", "tilecount=\"four\""),
       "tileset items.tsx: <tileset> tilecount \"four\" is not a whole number"},
      {"tile id past the picture", "zlib_external.tmx", unchanged(),
       replaced("tile id=\"2\"", "tile id=\"9\""),
       "tileset items.tsx: tile id 9 is outside the tileset's 4 tiles"},
      {"firstgid zero", "zlib_external.tmx", replaced("firstgid=\"1\"", "firstgid=\"0\""),
       unchanged(), "<tileset> firstgid 0 is outside"},
      {"tileset past the largest GID", "zlib_external.tmx",
       replaced("firstgid=\"1\"", "firstgid=\"536870910\""), unchanged(),
       "tileset \"items\" runs past the largest GID"},
      {"overlapping tilesets", "two_tilesets.tmx", replaced("firstgid=\"5\"", "firstgid=\"4\""),
       unchanged(), "tilesets \"items\" and \"pickups\" share GIDs"},
  };
}

// Builds each damaged map in a scratch asset tree beside copies of the good fixtures.
class TmxDamage : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run side by side out of each other's folder, and
    // remove_all clears what an earlier run with the same id left behind.
    root_ = fs::temp_directory_path() / ("flipside_tmx_" + std::to_string(getpid()));
    fs::remove_all(root_);
    // The copy creates root_ and puts the fixtures straight into it, so a map here is "level.tmx"
    // and not "tmx/level.tmx".
    fs::copy(kFixtures, root_, fs::copy_options::recursive);
    // The link's name lies in the tree but its target does not. The case that names outside.tsx
    // needs links to be followed before the path is judged.
    fs::create_symlink(kFixtures / "items.tsx", root_ / "outside.tsx");
    assets::setRoot(root_);
  }
  void TearDown() override { fs::remove_all(root_); }
  Stage stage_;  // holds the asset tree
  fs::path root_;
};

TEST_F(TmxDamage, EveryDamageGivesNothingAndOneLogLine) {
  // Read from the fixtures and not from root_, where the case before may have left a damaged copy.
  const std::string goodTileset = readText(kFixtures / "items.tsx");
  for (const Damage& damage : damages()) {
    SCOPED_TRACE(damage.name);
    // Drops the last case's map, so a case with a null base finds none wherever it stands in the
    // table.
    fs::remove(root_ / "level.tmx");
    if (damage.base) {
      std::string base = readText(kFixtures / damage.base);
      std::string map = damage.map(base);
      std::string tileset = damage.tileset(goodTileset);
      // If the fixture no longer holds the text a mutation looks for, the map stays good and the
      // case would test nothing.
      ASSERT_TRUE(map != base || tileset != goodTileset) << "the damage changed nothing";
      writeText(root_ / "level.tmx", map);
      // Written for undamaged tilesets too, so that one case's damage does not reach the next.
      writeText(root_ / "items.tsx", tileset);
    }
    LogCapture log;
    auto map = Map::load("level.tmx");
    // Covers both ways to fail: the load gives null, or, when only the layer's name is wrong, the
    // map loads and requireLayer gives null. The one log line comes from whichever call failed.
    const TileLayer* layer = map ? map->requireLayer("itemground") : nullptr;
    EXPECT_EQ(layer, nullptr);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].level, LogLevel::Error);
    EXPECT_EQ(log.lines[0].tag, "tmx");
    // rfind with position 0 can match only at the start, so the line has to begin with the map's
    // name.
    EXPECT_EQ(log.lines[0].text.rfind("level.tmx: ", 0), 0u) << log.lines[0].text;
    EXPECT_NE(log.lines[0].text.find(damage.reason), std::string::npos) << log.lines[0].text;
  }
}

// The maps share their tilesets: a damaged one is told once under a stage
// (later maps naming it say so at the debug level only), and a new stage
// tells it again.
TEST_F(TmxDamage, ADamagedTilesetIsToldOncePerStage) {
  // An element that never closes, so each load fails on the tileset while the map itself is good.
  writeText(root_ / "items.tsx", "<tileset");
  writeText(root_ / "level.tmx", readText(kFixtures / "zlib_external.tmx"));
  // Captures anew for each pair of loads and counts only Error lines, since the second load may
  // still write at the debug level.
  auto errorsOfTwoLoads = [] {
    LogCapture log;
    EXPECT_FALSE(Map::load("level.tmx"));
    EXPECT_FALSE(Map::load("level.tmx"));
    return std::count_if(log.lines.begin(), log.lines.end(),
                         [](const auto& line) { return line.level == LogLevel::Error; });
  };
  EXPECT_EQ(errorsOfTwoLoads(), 1);
  {
    // What has been told is remembered by the stage. The inner one starts with nothing and tells
    // it once; after it ends, the outer stage still remembers, so the last pair gives 0.
    Stage inner;
    EXPECT_EQ(errorsOfTwoLoads(), 1);
  }
  EXPECT_EQ(errorsOfTwoLoads(), 0);
}

// The maps share their tilesets, read once under a stage: each map still
// numbers a shared tileset from its own firstgid, and a tileset edited
// between two loads is read as it is now.
TEST_F(TmxDamage, ASharedTilesetIsReadAsItIsNowFromEachMapsFirstGid) {
  const std::string tileset = readText(kFixtures / "items.tsx");
  const std::string map = readText(kFixtures / "xml_external.tmx");
  std::string shifted = map;
  // Moves firstgid from 1 to 3 and each filled cell up by 2, so the second map means the same
  // tiles under other numbers. Adding 2 leaves the flip bits alone: 2147483651 is GID 3 with its
  // flag, 2147483653 is GID 5 with the same one. Empty cells stay 0.
  for (auto [from, to] : {std::pair{"firstgid=\"1\"", "firstgid=\"3\""},
                          std::pair{"gid=\"2\"", "gid=\"4\""},
                          std::pair{"gid=\"1\"", "gid=\"3\""},
                          std::pair{"gid=\"2147483651\"", "gid=\"2147483653\""},
                          std::pair{"gid=\"1610612740\"", "gid=\"1610612742\""}}) {
    shifted = replaced(from, to)(shifted);
  }
  writeText(root_ / "items.tsx", tileset);
  writeText(root_ / "level.tmx", map);
  writeText(root_ / "shifted.tmx", shifted);
  // Gives a text on failure because ASSERT macros work only in functions that return void. The
  // type is copied into a string before the map goes out of scope.
  auto typeOfFirstCell = [](const char* file) -> std::string {
    auto loaded = Map::load(file);
    const TileLayer* layer = loaded ? loaded->requireLayer("itemground") : nullptr;
    if (!layer) return "(no map)";
    return std::string(loaded->tileProperties(layer->gid(0, 0)).getString("type"));
  };
  LogCapture log;
  EXPECT_EQ(typeOfFirstCell("level.tmx"), "money");
  // The first cell is GID 3 here and has to be tile 0. With the other map's firstgid it would be
  // tile 2, whose type is "speed".
  EXPECT_EQ(typeOfFirstCell("shifted.tmx"), "money");
  // The edit comes after both maps have used the shared tileset, so a stale copy would still say
  // "money".
  writeText(root_ / "items.tsx", replaced("\"money\"", "\"jianqian\"")(tileset));
  EXPECT_EQ(typeOfFirstCell("level.tmx"), "jianqian");
  EXPECT_EQ(typeOfFirstCell("shifted.tmx"), "jianqian");
  EXPECT_TRUE(log.lines.empty());
}

// A map maker's map lies outside the asset tree: it is read from where it
// is, with the tileset beside it (not the tree's), and what it names must
// stay in its folder.
TEST_F(TmxDamage, AMapFromOutsideTheTreeReadsTheTilesetsOfItsOwnFolder) {
  // A sibling of the scratch tree and not a folder in it, as the suffix joins the name without a
  // separator.
  fs::path outside = root_.string() + "_maker";
  fs::path folder = outside / "maps";
  fs::create_directories(folder);
  std::string tileset = readText(kFixtures / "items.tsx");
  // The two tilesets share a name and differ in this word: "jianqian" shows that the one beside
  // the map was read, while "money" would mean the tree's.
  writeText(folder / "items.tsx", replaced("\"money\"", "\"jianqian\"")(tileset));
  writeText(folder / "mine.tmx", readText(kFixtures / "xml_external.tmx"));
  {
    LogCapture log;
    auto map = Map::loadFile(folder / "mine.tmx");
    ASSERT_TRUE(map);
    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(map->path(), (folder / "mine.tmx").string());
    const TileLayer* layer = map->requireLayer("itemground");
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(map->tileProperties(layer->gid(0, 0)).getString("type"), "jianqian");
  }
  // From here a good tileset lies one level above the map's folder, and items.tsx in the folder
  // becomes a link to it. One map climbs with "../", the other names the link, and both must be
  // refused although the file can be read.
  writeText(outside / "items.tsx", tileset);
  fs::remove(folder / "items.tsx");
  fs::create_symlink(outside / "items.tsx", folder / "items.tsx");
  const std::string map = readText(kFixtures / "xml_external.tmx");
  for (auto [name, text] : {std::pair{"up.tmx", replaced("\"items.tsx\"", "\"../items.tsx\"")(map)},
                            std::pair{"linked.tmx", map}}) {
    SCOPED_TRACE(name);
    writeText(folder / name, text);
    LogCapture log;
    EXPECT_FALSE(Map::loadFile(folder / name));
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].text.find((folder / name).string() + ": "), std::string::npos);
    EXPECT_NE(log.lines[0].text.find("leaves the map's folder"), std::string::npos)
        << log.lines[0].text;
  }
  // TearDown removes only root_, and this folder lies beside it.
  fs::remove_all(outside);
}

// ---------------------------------------------------------------------------
// Tiled's own renderer opens our fixtures, so they are the real format.

class TmxTiledRenders : public TmxTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(TmxTiledRenders, ToAPictureOfTheMapsPixelSize) {
  const fs::path rasterizer = "/usr/bin/tmxrasterizer";
  if (!fs::exists(rasterizer)) GTEST_SKIP() << "Tiled's tmxrasterizer is not installed";
  const fs::path out = fs::temp_directory_path() /
                       ("flipside_tmx_" + std::to_string(getpid()) + "_" + GetParam() + ".png");
  // The offscreen platform lets the Qt program run without a display. Its output is dropped, so a
  // failure prints the command to run by hand.
  const std::string command = "QT_QPA_PLATFORM=offscreen " + rasterizer.string() + " '" +
                              (kFixtures / GetParam()).string() + "' '" + out.string() +
                              "' >/dev/null 2>&1";
  int status = std::system(command.c_str());
  // system gives a wait status and not an exit code, so a normal exit has to be established before
  // WEXITSTATUS means anything.
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;

  auto map = Map::load(std::string("tmx/") + GetParam());
  ASSERT_TRUE(map);
  SDL_Surface* picture = IMG_Load(out.c_str());
  ASSERT_NE(picture, nullptr) << IMG_GetError();
  // Two readers of one file must agree: 5 x 3 tiles of 16 pixels make a picture of 80 x 48.
  EXPECT_EQ(picture->w, map->width() * map->tileWidth());
  EXPECT_EQ(picture->h, map->height() * map->tileHeight());
  SDL_FreeSurface(picture);
  fs::remove(out);
}

INSTANTIATE_TEST_SUITE_P(EveryFixture, TmxTiledRenders,
                         ::testing::Values("csv_embedded.tmx", "xml_external.tmx",
                                           "base64_external.tmx", "zlib_external.tmx",
                                           "gzip_external.tmx", "two_tilesets.tmx"),
                         [](const auto& test) { return testNameOf(test.param); });

}  // namespace
}  // namespace engine::tmx
