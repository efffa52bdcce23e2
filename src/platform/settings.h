#pragma once
// Settings of the build that are not game data: service addresses, store pages, keys.
#include <string>

namespace halvane {

struct BuildSettings {
  std::string worldTimeUrl = "http://127.0.0.1:8640/api/timezone/Etc/UTC";
  std::string databaseUrl = "http://127.0.0.1:8640";
  std::string backendUrl = "http://127.0.0.1:8640";  // halvane-server on this machine
  std::string backendTitleId = "HALVANE";
  std::string adServiceKey;
  std::string storePageUrl = "https://halvane.example/store";  // this game's page, where the rating goes
  std::string quobbleStoreUrl = "https://halvane.example/games/quobble";
  std::string dunmereStoreUrl = "https://halvane.example/games/dunmere";
  std::string korvexStoreUrl = "https://halvane.example/games/korvex";
  std::string termsPageUrl = "https://halvane.example/privacy";
  std::string discordUrl = "https://halvane.example/discord";
  std::string musicArtistUrl = "https://halvane.example/music";
  std::string supportEmail = "support@halvane.example";
  std::string milestoneEventToken = "cash_1000";
  std::string milestoneEventKey = "milestone";
  std::string appVersion = HALVANE_VERSION;  // the project version of this build

  // All three online services from one halvane-server at `base` ("http://host:port").
  void UseServer(const std::string& base) {
    worldTimeUrl = base + "/api/timezone/Etc/UTC";
    databaseUrl = base;
    backendUrl = base;
  }
};

}  // namespace halvane
