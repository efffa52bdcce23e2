#pragma once
// The one list of controllers. The scene (Game's members and constructor), the script names
// (CMake reads the HALVANE_CONTROLLERS lines below for tools/gen_fields.py) and persistence all
// read it. Adding a controller is its folder and one line here, and a line in each order that
// needs it.
//
// X(Class, member, "header", Scripted|Unscripted): in the order the scene holds and builds them;
// Scripted ones register their public fields and operations by name. Keep one entry a line: CMake
// parses them.
#define HALVANE_CONTROLLERS(X)                                                                    \
  X(SaveLoad, saveLoad, "persistence/save_load.h", Scripted)                                     \
  X(Converter, converter, "core/converter.h", Unscripted)                                        \
  X(IntSelect, intSelect, "core/int_select.h", Scripted)                                         \
  X(Main, main, "core/main.h", Scripted)                                                         \
  X(UIManager, uiManager, "ui/ui_manager.h", Scripted)                                           \
  X(Stage, stage, "stage/stage.h", Scripted)                                                     \
  X(Prestige, prestige, "progression/prestige/prestige.h", Scripted)                             \
  X(Perks, perks, "progression/perks/perks.h", Scripted)                                         \
  X(Boosts, boosts, "progression/boosts/boosts.h", Scripted)                                     \
  X(Cards, cards, "progression/cards/cards.h", Scripted)                                         \
  X(Themes, themes, "progression/themes/themes.h", Scripted)                                     \
  X(DailyGift, dailyGift, "progression/gifts/daily_gift.h", Scripted)                            \
  X(Codes, codes, "progression/gifts/codes.h", Scripted)                                         \
  X(Challenge, challenge, "challenge/challenge.h", Scripted)                                     \
  X(WorldTimeAPI, worldTimeAPI, "online/time/world_time_api.h", Scripted)                        \
  X(PlayfabMisc, playfabMisc, "online/backend/playfab_misc.h", Scripted)                         \
  X(TournamentManager, tournamentManager, "online/tournament/tournament_manager.h", Scripted)    \
  X(Ads, ads, "services/ads/ads.h", Scripted)                                                    \
  X(Notifications, notifications, "services/notifications/notifications.h", Scripted)            \
  X(Music, music, "services/audio/music.h", Scripted)                                            \
  X(Sounds, sounds, "services/audio/sounds.h", Scripted)                                         \
  X(CashPopUp, cashPopUp, "playfield/cash_pop_up.h", Scripted)                                   \
  X(Splatter, splatter, "playfield/splatter.h", Scripted)                                        \
  X(GameAnalytic, gameAnalytic, "services/analytics/game_analytic.h", Unscripted)                \
  X(Playfield, playfield, "playfield/playfield.h", Unscripted)

// Who declares saved fields, in the order the resets walk them: the common reset clears the world
// before the prestige, stage and perk initialisations; the full reset ends with the themes and the
// online state. X(member)
#define HALVANE_SAVED_ORDER(X) \
  X(main)                      \
  X(prestige)                  \
  X(stage)                     \
  X(perks)                     \
  X(boosts)                    \
  X(converter)                 \
  X(uiManager)                 \
  X(ads)                       \
  X(cards)                     \
  X(challenge)                 \
  X(codes)                     \
  X(music)                     \
  X(sounds)                    \
  X(dailyGift)                 \
  X(saveLoad)                  \
  X(notifications)             \
  X(themes)                    \
  X(tournamentManager)         \
  X(playfabMisc)

// After a save was read into the controllers. Prestige, perks and cards come before the game core,
// whose ball values and spawn times use them; the idle earnings need the whole world. X(member, Operation)
#define HALVANE_LOAD_ORDER(X)          \
  X(prestige, Initialization)          \
  X(perks, Initialization)             \
  X(cards, Initialization)             \
  X(main, Initialization)              \
  X(stage, Initialization)             \
  X(boosts, Initialization)            \
  X(main, IdleCalcs)                   \
  X(themes, ThemesInitialization)

// The start behaviours once the game is loaded or new; each starts its controller's routines.
// X(member, Operation)
#define HALVANE_START_ORDER(X) \
  X(saveLoad, StartAutoSave)   \
  X(main, Start)               \
  X(sounds, Start)             \
  X(music, Start)              \
  X(uiManager, Start)           \
  X(dailyGift, Start)           \
  X(notifications, Start)       \
  X(ads, Start)                 \
  X(challenge, Start)           \
  X(worldTimeAPI, Start)        \
  X(playfabMisc, Start)         \
  X(tournamentManager, Start)
