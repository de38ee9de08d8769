package org.flipside.game;

import java.nio.file.Files;
import java.nio.file.Path;
import java.util.List;
import java.util.concurrent.FutureTask;

// Plays the phone app's activity on the desktop: same package, class and native
// method, so the JVM finds the game library's export by the name a phone would use.
public class AppActivity {
  // Switches the game's sound and persists it; implemented by the game library.
  public native void setSoundOn(boolean on);

  // Usage: AppActivity <absolute path of the game library> <store file the game will write>.
  // Exits 0 when every switch reached the store file at once, non-zero otherwise.
  public static void main(String[] args) throws Exception {
    if (args.length != 2) {
      System.err.println("usage: AppActivity <game library> <store file>");
      System.exit(2);
    }
    System.load(args[0]);
    Path store = Path.of(args[1]);
    AppActivity activity = new AppActivity();

    switchAndCheck(activity, false, store);
    switchAndCheck(activity, true, store);
    // The host may call in from a thread of its own, not only the one that loaded the library.
    FutureTask<Void> fromHostThread =
        new FutureTask<>(() -> switchAndCheck(activity, false, store), null);
    Thread host = new Thread(fromHostThread, "host");
    host.start();
    fromHostThread.get();
  }

  // The switch is written through, so the file must show it as soon as the call returns.
  private static void switchAndCheck(AppActivity activity, boolean on, Path store) {
    activity.setSoundOn(on);
    String expected = "isSoundOn=bool:" + on;
    List<String> lines;
    try {
      lines = Files.readAllLines(store);
    } catch (Exception e) {
      throw new IllegalStateException("setSoundOn(" + on + ") left no readable " + store, e);
    }
    if (!lines.contains(expected)) {
      throw new IllegalStateException(
          "setSoundOn(" + on + "): " + store + " lacks \"" + expected + "\": " + lines);
    }
    System.out.println(
        "setSoundOn(" + on + ") on thread \"" + Thread.currentThread().getName() + "\": stored");
  }
}
