// Sound, network, PNG writing and notifications open their libraries when first used; one that is missing
// costs its feature and one log line, never the game.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/curl/curl_http.h"
#include "platform/curl/curl_library.h"
#include "platform/dbus/dbus_notifier.h"
#include "platform/dbus/systemd_library.h"
#include "platform/late_library.h"
#include "platform/sdl/font_library.h"
#include "platform/sdl/image_library.h"
#include "platform/sdl/mixer_library.h"
#include "platform/sdl/offscreen.h"
#include "platform/sdl/sdl_audio.h"
#include "support/run_program.h"
#include "support/test_game.h"

namespace halvane {
namespace {

// Catches the loader's log lines for the length of a test.
struct LoggedLines {
  std::vector<std::string> lines;
  LoggedLines() {
    // The handler holds a pointer to this object, so the destructor has to take it away again;
    // otherwise the next log line would be written into a dead vector.
    SetLateLibraryLog([this](const std::string& line) { lines.push_back(line); });
  }
  ~LoggedLines() { SetLateLibraryLog(nullptr); }
};

TEST(LateLibrary, AMissingLibraryLeavesEverySlotEmptyAndSaysSoOnce) {
  LoggedLines log;
  // Starts as a non-null dummy, so the null check below proves that the loader cleared the slot
  // and did not merely leave it alone.
  void* first = reinterpret_cast<void*>(1);
  std::string error;
  EXPECT_FALSE(OpenLateLibrary("libhalvane-nothing.so.9", "playing without it",
                               {LateSymbol{"anything", &first}}, &error));
  EXPECT_EQ(first, nullptr);
  EXPECT_NE(error.find("libhalvane-nothing.so.9"), std::string::npos) << error;
  ASSERT_EQ(log.lines.size(), 1u);
  // rfind with position 0 tests for a prefix. A line reads: library name, the reason in brackets,
  // then what the game goes without.
  EXPECT_EQ(log.lines[0].rfind("libhalvane-nothing.so.9 could not be loaded (", 0), 0u) << log.lines[0];
  EXPECT_NE(log.lines[0].find("): playing without it"), std::string::npos) << log.lines[0];
}

TEST(LateLibrary, ALibraryWithoutOneOfTheCallsFillsNoneOfThem) {
  LoggedLines log;
  // curl_easy_init does exist in libcurl, so this slot could have been filled. It must stay null
  // because the other name is absent: a table is filled completely or not at all.
  void* easyInit = nullptr;
  void* missing = nullptr;
  std::string error;
  EXPECT_FALSE(OpenLateLibrary(CurlLibrary::kSoname, "playing offline",
                               {LateSymbol{"curl_easy_init", &easyInit}, LateSymbol{"curl_halvane_nothing", &missing}},
                               &error));
  EXPECT_EQ(easyInit, nullptr) << "a half-filled table would crash at its first empty call";
  EXPECT_EQ(error, "it has no curl_halvane_nothing");
  ASSERT_EQ(log.lines.size(), 1u);
}

// Every table against the machine's real library (a misspelt symbol fails here) and against a name that
// does not exist (the feature it serves is named in the line).
struct TableCase {
  const char* name;
  // Takes the library name as an argument, so one function serves both the real and the missing
  // library. Each call builds a fresh table, and an earlier success cannot make a later load look
  // good.
  std::function<bool(const char* soname)> load;
  const char* soname;
  // What the log line must say the game goes without.
  const char* without;
};

TEST(LateLibrary, EachTableLoadsTheRealLibraryAndFailsSoftOnAMissingOne) {
  const std::vector<TableCase> cases = {
      {"curl", [](const char* s) { CurlLibrary l; return l.Load(s) && l.Loaded(); }, CurlLibrary::kSoname,
       "playing offline"},
      {"mixer", [](const char* s) { sdl::MixerLibrary l; return l.Load(s) && l.Loaded(); },
       sdl::MixerLibrary::kSoname, "playing without sound"},
      {"image", [](const char* s) { sdl::ImageLibrary l; return l.Load(s) && l.Loaded(); },
       sdl::ImageLibrary::kSoname, "no PNG can be written"},
      {"systemd", [](const char* s) { dbus::SystemdLibrary l; return l.Load(s) && l.Loaded(); },
       dbus::SystemdLibrary::kSoname, "no desktop notifications"},
      {"fonts", [](const char* s) { sdl::FontLibrary l; return l.Load(s) && l.Loaded(); },
       sdl::FontLibrary::kSoname, "no text can be shown"},
  };
  for (const TableCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new catcher for each row keeps the count of lines to that library alone.
    LoggedLines log;
    // Needs the real libraries installed on the machine that runs the tests; a success must log
    // nothing.
    EXPECT_TRUE(c.load(c.soname));
    EXPECT_TRUE(log.lines.empty());
    const std::string missing = std::string("libhalvane-missing-") + c.name + ".so.0";
    EXPECT_FALSE(c.load(missing.c_str()));
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].rfind(missing + " could not be loaded", 0), 0u) << log.lines[0];
    EXPECT_NE(log.lines[0].find(c.without), std::string::npos) << log.lines[0];
  }
}

TEST(LateLibrary, WithoutLibcurlEveryRequestAnswersAsAnUnreachableNetworkAtThePump) {
  LoggedLines log;
  CurlLibrary missing;
  ASSERT_FALSE(missing.Load("libhalvane-missing-curl.so.4"));
  // The table that failed to load is declared first, so it is still there for as long as the
  // client may use it.
  CurlHttp http(missing);
  std::optional<HttpResponse> got;
  HttpRequest r;
  r.url = "http://127.0.0.1:9/never";
  http.Send(r, [&](const HttpResponse& answer) { got = answer; });
  // A request that cannot be sent still counts as in flight until Pump, so callers need no
  // separate path for a missing library.
  EXPECT_EQ(http.InFlight(), 1u);
  http.WaitAll();
  EXPECT_FALSE(got) << "answers reach the game only through Pump, as with the network";
  http.Pump();
  ASSERT_TRUE(got);
  // Status 0 with a reason is the same shape as any other failure below HTTP, and the prefix tells
  // this cause from the rest.
  EXPECT_EQ(got->status, 0);
  EXPECT_EQ(got->error.rfind("no libcurl: ", 0), 0u) << got->error;
  EXPECT_EQ(http.InFlight(), 0u);
}

TEST(LateLibrary, WithoutTheMixerTheGamePlaysSilently) {
  LoggedLines log;
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  sdl::MixerLibrary missing;
  ASSERT_FALSE(missing.Load("libhalvane-missing-mixer.so.0"));
  sdl::SdlAudio audio;
  // Called before Open, when there is no mixer yet: the settings and the wish for music must be
  // accepted without touching one.
  audio.SetMusicMuted(true);
  audio.PlayMusic();
  // Open reports the missing mixer by returning false, and the object has to stay usable after
  // that.
  EXPECT_FALSE(audio.Open("", std::string(HALVANE_SOURCE_DIR) + "/assets/sounds", &missing));
  // Everything the game asks of its audio afterwards is a quiet no-op.
  audio.Update();
  audio.PlayClick();
  audio.SetSoundMuted(false);
  audio.SetMusicMuted(false);
  audio.PlayMusic();
  EXPECT_FALSE(audio.PlaysShippedSounds());
}

TEST(LateLibrary, WithoutLibsystemdTheGameStartsWithoutNotificationsAndLogsWhy) {
  LoggedLines log;
  dbus::SystemdLibrary missing;
  ASSERT_FALSE(missing.Load("libhalvane-missing-systemd.so.0"));
  dbus::DbusNotifier notifier("unix:path=/nonexistent", "Halvane", &missing);
  // Created without starting, so that the notifier is in place before Start, where the reason is
  // logged.
  test::TestGame t(test::MakeTempDir(), /*start=*/false);
  t.game.platform.notifier = &notifier;
  t.session.Start();
  t.session.Advance(1.0);
  // The bus address does not exist either, but the reason given has to be the missing library.
  EXPECT_TRUE(t.LoggedPart("Desktop notifications unavailable: no session bus: libsystemd.so.0 is missing"));
  // Show reports failure by its result, and CloseAll must cope with nothing ever having been
  // shown.
  EXPECT_FALSE(notifier.Show(1, "title", "text"));
  notifier.CloseAll();
}

TEST(LateLibrary, WithoutSdlImageAShotSaysItCannotWriteThePng) {
  LoggedLines log;
  sdl::ImageLibrary missing;
  ASSERT_FALSE(missing.Load("libhalvane-missing-image.so.0"));
  // SDL itself is present and drawing works; just the library that writes PNG files is absent.
  sdl::SdlLibraries libs;
  ASSERT_TRUE(libs.ok);
  sdl::Offscreen screen(64, 64);
  ASSERT_TRUE(screen.Ok()) << screen.Error();
  const std::string png = test::MakeTempDir() + "/shot.png";
  EXPECT_FALSE(screen.SavePng(png, missing));
  // The reason travels through SDL's own error text, where callers already look for it.
  EXPECT_NE(std::string(SDL_GetError()).find("libSDL2_image-2.0.so.0 is missing"), std::string::npos)
      << SDL_GetError();
  // A failed save must not leave an empty or partial file behind.
  EXPECT_FALSE(std::filesystem::exists(png));
  // Without a second argument the machine's library is used. The same screen is saved again, so
  // the failure before must not have spoilt it.
  EXPECT_TRUE(screen.SavePng(png)) << "the machine's own SDL2_image writes it: " << SDL_GetError();
  EXPECT_GT(std::filesystem::file_size(png), 0u);
}

// The programs start without loading any of them: none is among what the loader must find first.
TEST(LateLibrary, NoProgramNeedsThemAtItsStart) {
  std::vector<std::string> programs = {HALVANE_CLI};
#ifdef HALVANE_GAME
  // The game is checked as well where the build defines its path; the command-line program is
  // checked in any case.
  programs.push_back(HALVANE_GAME);
#endif
  for (const std::string& program : programs) {
    SCOPED_TRACE(program);
    // readelf -d prints the dynamic section, whose NEEDED entries are the libraries the loader
    // must find before main runs. The quotes keep a path with blanks in one piece.
    test::ProgramRun r = test::RunProgram("readelf -d '" + program + "'");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    // The checks below look for names that are absent, and empty or unexpected output would
    // satisfy them. This line and the next first prove that there is a real list to search.
    ASSERT_NE(r.output.find("(NEEDED)"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("libSDL2-2.0"), std::string::npos) << r.output;
    // fmt is compiled in from its headers.
    for (const char* late : {"libcurl", "libSDL2_mixer", "libSDL2_image", "libsystemd", "libSDL2_ttf", "libfmt"})
      EXPECT_EQ(r.output.find(late), std::string::npos) << late << " is linked:\n" << r.output;
  }
}

}  // namespace
}  // namespace halvane
