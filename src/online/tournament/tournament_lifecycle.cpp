// The tournament's lifecycle: connecting, the join gate, joining, posting, ranks, the finish and prizes.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "game/game.h"
#include "online/backoff.h"
#include "online/tournament/tournament_manager.h"

namespace halvane {

using nlohmann::json;

namespace {

// A failure told apart from the last one without the figures that change from one try to the next.
std::string WithoutFigures(const std::string& text) {
  std::string out;
  for (char c : text)
    if (c < '0' || c > '9') out += c;
  return out;
}

}  // namespace

// Until WorldTimeAPI has made its first comparison the flag is still false, so the clock counts as
// right by default.
bool TournamentManager::ClockTrusted() const { return !game.worldTimeAPI.deviceTimeWrong; }

// Counts failures in a row; the third marks the store unreachable, and further ones change nothing
// on the panel until StoreAnswered resets the count.
void TournamentManager::StoreFailed(const std::string& what) {
  ++storeFailures;
  if (storeFailures >= 3 && !storeUnreachable) {
    storeUnreachable = true;
    game.view.Mark(View::TournamentPanel);
  }
  // Compared without digits: "HTTP 502" after "HTTP 503" is the same problem and is not logged
  // again, while a different text is.
  if (WithoutFigures(what) != WithoutFigures(lastStoreProblem)) game.Log("Tournament store: " + what);
  lastStoreProblem = what;
}

void TournamentManager::StoreAnswered() {
  storeFailures = 0;
  if (storeUnreachable) {
    storeUnreachable = false;
    game.view.Mark(View::TournamentPanel);
  }
  // Hangs on the last problem, not on storeUnreachable, so recovery is logged after even a single
  // failure.
  if (!lastStoreProblem.empty()) game.Log("Tournament store reachable again");
  lastStoreProblem.clear();
}

void TournamentManager::Start() {
  // The rank code tests for -1, not 0, to know that no rank has been recorded yet.
  if (highestRankThisTournament == 0) highestRankThisTournament = -1;
  checkDependency();
  // Stopping the old routines first leaves one gate and one finish check running even when Start
  // is called again.
  game.routines.Stop(gateRoutine);
  gateRoutine = game.routines.Start(TournamentButtonFunction(), "TournamentButtonFunction");
  game.routines.Stop(finishRoutine);
  finishRoutine = game.routines.Start(checkTournamentFinish(), "checkTournamentFinish");
}

void TournamentManager::checkDependency() {
  // One load at a time: it retries by itself until the schedule comes.
  if (game.routines.Running(connectRoutine)) return;
  lastScheduleLoad_ = game.GameTime();
  connectRoutine = game.routines.Start(loadTournamentInfo(), "loadTournamentInfo");
}

Routine TournamentManager::loadTournamentInfo() {
  co_await Wait(initialDelay);
  // Pauses last 2 to 4 seconds after the first failure, 4 to 8 after the second, and so on up to
  // 150 to 300.
  Backoff backoff(4, 300, game.platform.random.NextU32());
  while (true) {
    std::vector<std::string> path{tournamentInfoTable};
    const StoreReply r = co_await store.Get(std::move(path));
    // ApplyTournamentInfo returns its complaint as text, empty when the schedule was taken, so an
    // unusable schedule is retried just like a failed read.
    const std::string problem = r.ok ? ApplyTournamentInfo(r.value) : r.error;
    if (problem.empty()) break;
    StoreFailed("An error occured while loading the tournament info - " + problem);
    co_await Wait(backoff.Next());
  }
  StoreAnswered();
  storeConnected = true;
  // OnFirebaseInitialized
  isInitiazlied = true;
  // TournamentStartTimer can have the schedule loaded again, which comes through here too; the
  // refresh loop must not be started twice.
  if (!game.routines.Running(refreshRoutine))
    refreshRoutine = game.routines.Start(refreshLeaderboardLoop(), "refreshLeaderboardLoop");
  TournamentButtonFunctionOneTime();
  game.view.Mark(View::TournamentButton);
  game.view.Mark(View::TournamentPanel);
}

void TournamentManager::TournamentStartTimer() {
  const DateTime now = game.UtcNow();
  // With Sunday as 0 this counts the days to Saturday: Sunday gives 13 % 7 = 6, Friday 8 % 7 = 1,
  // Saturday 7 % 7 = 0. On a Saturday the date is therefore today's midnight and the timespan is
  // zero or negative.
  nextTournamentStartDate = now.AddDays((13 - now.DayOfWeek()) % 7).Date();
  nextTournamentStartTimespan = nextTournamentStartDate - now;
  // A Saturday that is no tournament day may have a schedule the store has changed since: read it again,
  // but not on every pass of the gate.
  if (nextTournamentStartTimespan < TimeSpan() && !isTournamentDay() && game.GameTime() - lastScheduleLoad_ > 600)
    checkDependency();
}

Routine TournamentManager::TournamentButtonFunction() {
  co_await Wait(2);
  TournamentButtonFunctionOneTime();
  while (true) {
    co_await Wait(4);
    if (!isInitiazlied && !game.routines.Running(connectRoutine)) {
      game.Log("Checking dependency again since firebase was not initialized");
      checkDependency();
    }
    TournamentButtonFunctionOneTime();
  }
}

// Recomputes the button and the availability on each pass, so a refusal lifts by itself once its
// cause is gone. JoinChain calls it as well as the timer, and the views are marked only when the
// button, the availability or the error text changed.
void TournamentManager::TournamentButtonFunctionOneTime() {
  const bool wasShown = tournamentButtonShowBool, wasAvailable = joinAvailability;
  const std::string wasError = joinTournamentErrorString;
  if (username.empty()) username = game.playfabMisc.MyPlayfabID;
  TournamentStartTimer();
  game.prestige.CalculateWorldValue();
  const double world = game.prestige.valueEverything;
  const int prestiges = game.prestige.prestigeCount;
  // The flag makes JoinChain refuse and refreshLeaderboardLoop retire the running entry.
  if (tournamentPlay && !retiredBool && world >= 1e240) game.playfabMisc.cheaterBool = 1;
  const bool day = isTournamentDay();
  // A running entry or an unclaimed prize keeps the button up on any day and at any progress.
  tournamentButtonShowBool = (day && isInitiazlied && (prestiges > 2 || (prestiges == 2 && world >= 1e7))) ||
                             tournamentPlay || prizeAvailableNotClaimed;
  joinAvailability = day && isInitiazlied && !tournamentPlay;
  // Exactly one prestige needs a world value of 1e7 to join; from the second on the value is not
  // asked.
  if (prestiges <= 0 || (prestiges == 1 && world < 1e7)) joinAvailability = false;
  // Each refusal overwrites the text of the one before, so the last test that fails is the one
  // shown.
  auto refuse = [this](const char* why) {
    joinAvailability = false;
    joinTournamentErrorString = why;
  };
  // retiredBool follows the retire date: the first pass 24 hours after retiring clears it.
  if (game.Now() - lastTimeRetireDate < TimeSpan::FromHours(24)) {
    retiredBool = true;
    refuse("Tournament Not Joinable: already retired");
  } else {
    retiredBool = false;
  }
  if (tournamentEnabled == 0) refuse("Tournament Not Joinable: tournament disabled by developer right now");
  // These four exclude one another, in this order: with a version too old and a challenge active,
  // only the version text appears. A nonzero cheaterBoolManual lifts the clock refusal.
  if (game.saveLoad.versionNumber < versionMin) refuse("Game version not high enough: Please update game to most current version");
  else if (game.challenge.challengeActiveBool) refuse("Tournament Not Joinable: challenge is active");
  else if (game.Now() - lastTimeJoinedDate < TimeSpan::FromHours(25)) refuse("Already joined this tournament previously");
  else if (game.worldTimeAPI.deviceTimeWrong && game.playfabMisc.cheaterBoolManual == 0)
    refuse("Tournament Not Joinable: Device clock is wrong");
  if (wasShown != tournamentButtonShowBool || wasAvailable != joinAvailability || wasError != joinTournamentErrorString) {
    game.view.Mark(View::TournamentButton);
    game.view.Mark(View::TournamentPanel);
  }
}

void TournamentManager::joinTournament() {
  if (game.routines.Running(joinRoutine)) return;
  joinRoutine = game.routines.Start(JoinChain(), "joinTournament");
}

// The common exit of a join that did not happen. The double prestige choice is dropped with it, so
// it cannot carry over into a later plain join.
void TournamentManager::JoinFailed(const std::string& why) {
  joinInProgress = false;
  doublePrestigeBool = false;
  joinFailedText = why;
  game.Log("Tournament join failed: " + why);
  game.view.Mark(View::TournamentPanel);
}

// The steps run from the cheapest to the irreversible: local checks, the group list, the claim of
// a place in one group, and only then the world reset. A failure before the claim is accepted
// leaves through JoinFailed without a reset.
Routine TournamentManager::JoinChain() {
  joinInProgress = true;
  joinFailedText.clear();
  game.view.Mark(View::TournamentPanel);
  // The gate's last pass may be 4 seconds old, so its answer is worked out anew before anything is
  // spent.
  TournamentButtonFunctionOneTime();
  if (!storeConnected) {
    JoinFailed("Tournaments are not reachable right now");
    co_return;
  }
  if (!joinAvailability || game.playfabMisc.cheaterBool != 0) {
    JoinFailed(joinTournamentErrorString.empty() ? "Tournament Not Joinable" : joinTournamentErrorString);
    co_return;
  }
  // Asked before any request, so a player short of gems takes no place in a group.
  if (doublePrestigeBool && !game.prestige.DoublePrestigeAffordable()) {
    JoinFailed("Not enough gems for a double prestige");
    co_return;
  }
  const std::string user = getPlayerName();
  if (user.empty() || user == "Uninitialized") {
    JoinFailed("No player name yet: the account is not ready");
    co_return;
  }
  // updateLevel clears this with its first successful post.
  joinTournamentOneTimeUpdateBool = true;
  // Only today's groups: their titles start with today's UTC date.
  const std::string day = "tournament_" + game.UtcNow().ToString("yyyy_MM_dd");
  // The range ends at the day's prefix plus a very high character, so keys that begin with the
  // prefix fall inside and other days' groups stay out.
  std::vector<std::string> groupsPath{table};
  std::string groupsQuery = "orderBy=" + TournamentStore::QueryValue("$key") + "&startAt=" +
                            TournamentStore::QueryValue(day) + "&endAt=" + TournamentStore::QueryValue(day + "\xEF\xA3\xBF");
  const StoreReply groups = co_await store.Get(std::move(groupsPath), std::move(groupsQuery));
  if (!groups.ok) {
    StoreFailed(groups.error);
    JoinFailed("Could not read the tournaments: " + groups.error);
    co_return;
  }
  StoreAnswered();
  std::vector<std::string> candidates = JoinableGroups(groups.value);
  // At most 4 existing groups and one new one, so a join makes no more than 5 attempts to write an
  // entry.
  if (candidates.size() > 4) candidates.resize(4);
  candidates.push_back("");  // then a group of our own
  std::string joined;
  DateTime end;
  for (const std::string& candidate : candidates) {
    const std::string title = candidate.empty() ? NewTournamentTitle() : candidate;
    // Worked out before the entry is written, so a group whose end cannot be found gets no entry.
    end = EndTimeFor(getTournamentStartedDateTime(title));
    if (end == DateTime::MinValue()) {
      game.Log("Failed to get tournament start info index");
      JoinFailed("Failed to get tournament start info index");
      co_return;
    }
    // The entry claims the place; its level follows once the world has been reset for the tournament.
    std::vector<std::string> entryPath{table, title, user};
    json entry = json::object();
    entry["name"] = user;
    entry["playerID"] = game.playfabMisc.MyPlayfabID;
    entry["level"] = 0.0;
    const StoreReply w = co_await store.Patch(std::move(entryPath), std::move(entry));
    if (w.ok) {
      joined = title;
      break;
    }
    // A refusal concerns this one group, so the next is tried; any other failure is taken as the
    // store's and ends the join.
    if (!w.refused) {
      StoreFailed(w.error);
      JoinFailed("Could not join the tournament: " + w.error);
      co_return;
    }
    game.Log("Tournament group " + title + " refused the entry (" + w.error + "), trying another");
  }
  if (joined.empty()) {
    JoinFailed("Every tournament group refused the entry");
    co_return;
  }
  // OnTournamentJoined: the group's end first, then the reset, then the new world's value.
  tournamentTitle = joined;
  tournamentEndTime = end;
  if (doublePrestigeBool) game.prestige.DoublePrestigeStart();
  else game.prestige.PrestigeStart();
  doublePrestigeBool = false;
  // -1 marks no rank yet, so the ranks of an earlier tournament cannot carry over into this one.
  highestRankThisTournament = -1;
  myRank = -1;
  lastReadRank = -1;
  tournamentPlay = true;
  retiredBool = false;
  lastTimeJoinedDate = game.Now();
  saveTournamentStats();
  AssignPrizes();
  tournamentsJoined += 1;
  joinInProgress = false;
  game.Log("Joined tournament " + joined);
  game.view.Mark(View::TournamentPanel);
  game.view.Mark(View::TournamentButton);
  game.routines.Stop(updateLevelRoutine);
  updateLevelRoutine = game.routines.Start(UpdateLevelRoutine(), "UpdateLevelRoutine");
}

// Posts the level before reading the group, so the ranks read can already include the new world's
// value.
Routine TournamentManager::UpdateLevelRoutine() {
  co_await Wait(2);
  game.prestige.CalculateWorldValue();
  co_await updateLevel(game.prestige.valueEverything);
  co_await GetTournamentLeaderboard();
}

// Posts the player's standing. The result is true only when the store took it; it completes false
// at once, without a request, after the group's end, without a name, title or connection, or when
// there is neither a running entry nor a tournament day.
AsyncResult<bool> TournamentManager::updateLevel(double level) {
  AsyncResult<bool> result;
  const std::string name = getPlayerName();
  if (tournamentEndTime != DateTime::MinValue() && game.UtcNow() > tournamentEndTime) {
    // The group takes no standing after its end; what was posted before it is the final value.
    result.Complete(false);
    return result;
  }
  if (name.empty() || name == "Uninitialized" || !storeConnected || tournamentTitle.empty() ||
      !(tournamentPlay || isTournamentDay())) {
    result.Complete(false);
    return result;
  }
  // JSON has no infinity or NaN; the library would write null, and RankGroup passes over an entry
  // whose level is not a number.
  if (!std::isfinite(level) || level < 0) level = 0;
  store.Patch({table, tournamentTitle, name}, json{{"name", name}, {"playerID", game.playfabMisc.MyPlayfabID}, {"level", level}})
      .Then([this, result](const StoreReply& r) {
        if (r.ok) {
          joinTournamentOneTimeUpdateBool = false;
          StoreAnswered();
        } else {
          StoreFailed("Failed to update level: " + r.error);
        }
        result.Complete(r.ok);
      });
  return result;
}

// Turns the group's answer into places. The children come ordered by level and the last one is
// first: of 3 members, index 0 gets place 3 and index 2 place 1. resultRanks keeps that order,
// progressRanks has it reversed with the best on top.
void TournamentManager::RankGroup(const json& reply) {
  const auto children = TournamentStore::OrderByChild(reply, "level");
  // Only members with a name and a numeric level take a place, so a damaged entry moves nobody.
  std::vector<TournamentLeaderboardEntry> ranked;
  for (const auto& [key, entry] : children) {
    if (!entry->is_object()) continue;
    const auto name = entry->find("name");
    const auto level = entry->find("level");
    if (name == entry->end() || !name->is_string() || level == entry->end() || !level->is_number()) continue;
    ranked.push_back({0, name->get<std::string>(), level->get<double>()});
  }
  const std::string me = getPlayerName();
  const int n = static_cast<int>(ranked.size());
  // Stays -1 when the player is not in the group. myRank keeps its older value in that case, which
  // is why the finish takes lastReadRank and not myRank.
  lastReadRank = -1;
  for (int i = 0; i < n; ++i) {
    ranked[i].position = n - i;
    if (!me.empty() && ranked[i].playerName == me) lastReadRank = ranked[i].position;
  }
  resultRanks = ranked;
  std::reverse(ranked.begin(), ranked.end());
  progressRanks = std::move(ranked);
  if (lastReadRank > 0) myRank = lastReadRank;
}

AsyncResult<bool> TournamentManager::GetTournamentLeaderboard() {
  AsyncResult<bool> result;
  if (!storeConnected || tournamentTitle.empty() || !tournamentPlay) {
    result.Complete(false);
    return result;
  }
  // Remembered so that an answer arriving after the player moved to another group is dropped
  // instead of ranked.
  const std::string title = tournamentTitle;
  store.Get({table, title}, "orderBy=" + TournamentStore::QueryValue("level")).Then([this, result, title](const StoreReply& r) {
    if (!r.ok || title != tournamentTitle) {
      if (!r.ok) StoreFailed("Failed to get leaderboard: " + r.error);
      result.Complete(false);
      return;
    }
    StoreAnswered();
    RankGroup(r.value);
    tournamentLastUpdatedDate = game.Now();
    // A smaller number is the better rank, so only a lower one replaces the best so far: 12 after
    // 20 is taken, 30 is not.
    if (highestRankThisTournament == -1 || (myRank > 0 && myRank < highestRankThisTournament))
      highestRankThisTournament = myRank;
    EndTimeGuard();
    game.view.Mark(View::TournamentPanel);
    result.Complete(true);
  });
  return result;
}

void TournamentManager::EndTimeGuard() {
  if (!tournamentPlay || tournamentEndTime - game.UtcNow() <= TimeSpan::FromHours(48)) return;
  // Comes before tournamentPlay is cleared, because retire records its date only while an entry is
  // running.
  retire();
  tournamentPlay = false;
  saveTournamentStats();
  game.Log("Error: Tournament end time was more than 48 hours in the future, retiring");
  game.view.Mark(View::TournamentButton);
}

Routine TournamentManager::refreshLeaderboardLoop() {
  co_await Wait(4);
  Backoff backoff(10, 300, game.platform.random.NextU32());
  while (true) {
    double pause = refreshLeaderboardInterval;
    // While checkTournamentFinish is after the final rank, this loop neither posts nor reads.
    if (tournamentPlay && !finishing) {
      const double since = (game.Now() - tournamentLastUpdatedDate).TotalSeconds();
      // A negative age means the device clock was set back; without that test the ranks would
      // stand still until the clock caught up.
      if (tournamentLastUpdatedDate == DateTime() || since > minTournamentRefreshSeconds || since < 0) {
        if (!retiredBool) {
          game.prestige.CalculateWorldValue();
          co_await updateLevel(game.prestige.valueEverything);
        }
        // The post's own result is ignored: the ranks are read even when it failed, and only this
        // read decides the pause.
        const bool read = co_await GetTournamentLeaderboard();
        // Offline: try again after a growing pause, so an hour without the store is a few tries.
        if (read) backoff.Reset();
        else pause = std::max<double>(pause, backoff.Next());
      }
      // tournamentPlay is tested again because EndTimeGuard may have ended the entry during the
      // read.
      if (game.playfabMisc.cheaterBool == 1 && !retiredBool && tournamentPlay) {
        game.Log("Cheat bool active retiring from tournament");
        retire();
      }
    }
    co_await Wait(pause);
  }
}

// Completes true only when the post, if one was due, and the read both succeeded; the read happens
// even after a failed post.
AsyncResult<bool> TournamentManager::PostAndReadRanks() {
  AsyncResult<bool> result;
  auto read = [this, result](bool posted) {
    GetTournamentLeaderboard().Then([result, posted](const bool& ok) { result.Complete(ok && posted); });
  };
  if (tournamentPlay && !retiredBool && game.UtcNow() <= tournamentEndTime) {
    game.prestige.CalculateWorldValue();
    updateLevel(game.prestige.valueEverything).Then([read](const bool& ok) { read(ok); });
  } else {
    read(true);
  }
  return result;
}

Routine TournamentManager::checkTournamentFinish() {
  co_await Wait(5);
  Backoff backoff(3, 120, game.platform.random.NextU32());
  while (true) {
    // The end is decided in UTC, and not at all while the device clock is known to be wrong.
    // The end is asked of the store once it is connected, so a restart after the end reads the rank then.
    if (tournamentPlay && storeConnected && tournamentEndTime != DateTime::MinValue() &&
        game.UtcNow() > tournamentEndTime && ClockTrusted()) {
      // Stays set through the retries below, since their continue skips the line that clears it,
      // and so keeps the refresh loop from reading alongside.
      finishing = true;
      // After 2 days no rank is asked for; OnTournamentFinished makes the same test and takes its
      // late branch.
      if (game.UtcNow() > tournamentEndTime.AddDays(2)) {
        OnTournamentFinished(-1);
      } else {
        const bool read = co_await GetTournamentLeaderboard();
        if (read) {
          OnTournamentFinished(lastReadRank);
          backoff.Reset();
        } else {
          // Only a rank read from the store is paid: keep asking, the entry and the prize wait.
          if (rewardErrorText.empty()) {
            rewardErrorText = "Error: Failed to get rank at tournament end. Trying again";
            game.Log("Failed to find rank at finish, trying again");
            game.view.Mark(View::TournamentPanel);
          }
          // 1.5 to 3 seconds at first, growing to between 60 and 120.
          co_await Wait(backoff.Next());
          continue;
        }
      }
      finishing = false;
    }
    co_await Wait(4);
    co_await NextFrame();
  }
}

// Settles a finished entry. Clearing tournamentPlay takes it out of the finish check, then it ends
// in one of three ways: too late, no rank, or a prize set aside with a possible change of league.
void TournamentManager::OnTournamentFinished(int rank) {
  tournamentPlay = false;
  finishing = false;
  rewardErrorText.clear();
  game.view.Mark(View::TournamentButton);
  game.view.Mark(View::TournamentPanel);
  if (game.UtcNow() > tournamentEndTime.AddDays(2)) {
    prizeAvailableNotClaimed = false;
    myPrizeIndex = -1;
    highestRankThisTournament = -1;
    saveTournamentStats();
    game.Log("Cannot claim prize due to opening game too long after tournament ended");
    return;
  }
  if (rank <= 0) {
    // The store answered and the player is not in the group: there is no rank to pay.
    prizeAvailableNotClaimed = false;
    myPrizeIndex = -1;
    highestRankThisTournament = -1;
    rewardErrorText = "Error: Failed to get rank at tournament end. No prize without a rank from the tournament";
    saveTournamentStats();
    game.Log("Failed to find rank at finish, no prize");
    return;
  }
  myRank = rank;
  if (tournamentPrizes.empty()) tournamentPrizes = PrizeBands();
  AssignPrizes();
  prizeAvailableNotClaimed = true;
  myPrizeIndex = getCurrentPrizeIndex(rank);
  myPrizeRank = rank;
  myPrizeTitle = tournamentTitle;
  // Recorded before the league changes below, so the prize is paid by the league the tournament
  // was played in: a promotion from 1 to 2 still pays league 1.
  myPrizeLeague = leagueInt;
  game.Log("Tournament finished at rank " + std::to_string(rank));
  game.view.Show(Screen::TournamentResult);
  // 0 means no rank has been kept so far.
  if (bestTournamentRank == 0 || myRank < bestTournamentRank) bestTournamentRank = myRank;
  // Ranks 1 to 25 move up as far as league 3, ranks from 75 on move down as far as league 1, and
  // 26 to 74 stay. Rank 25 in league 2 gives league 3; in league 3 it changes nothing.
  if (myRank >= 0 && myRank <= 25 && leagueInt <= 2) {
    leagueInt += 1;
    promotionBool = true;
  } else if (myRank >= 75 && leagueInt >= 2) {
    leagueInt -= 1;
    demotionBool = true;
  }
  highestLeagueInt = std::max(highestLeagueInt, leagueInt);
  saveTournamentStats();
}

// Pays the prize OnTournamentFinished set aside. A second call finds the index at -1 and returns
// without paying.
void TournamentManager::CollectTournamentPrize(bool updateGemUI) {
  if (myPrizeIndex < 0) {
    if (prizeAvailableNotClaimed) {
      prizeAvailableNotClaimed = false;  // a rank past the last band: shown, nothing to pay
      game.view.Mark(View::TournamentButton);
    }
    return;
  }
  // Returns with the index untouched, so a later call can still pay.
  if (!ClockTrusted()) {
    rewardErrorText = "The device clock is wrong: the prize waits until it is right";
    game.view.Mark(View::TournamentPanel);
    return;
  }
  // The league stored with the prize decides; the current one stands in only when none was stored.
  const auto bands = PrizeBands(myPrizeLeague > 0 ? myPrizeLeague : leagueInt);
  const int band = myPrizeIndex;
  // The prize is taken before it is paid: the badge panel opening closes the tournament window, whose close
  // collects too, and must find nothing left.
  prizeAvailableNotClaimed = false;
  myPrizeIndex = -1;
  highestRankThisTournament = -1;
  if (band < static_cast<int>(bands.size())) {
    const TournamentPrizeEntry& prize = bands[band];
    game.main.EarnGems(prize.gems, "tournament", "tournament prize");
    // ChallengeBadgeReward
    game.challenge.badgeRewardCount = prize.badges;
    game.challenge.StarPanelOpen();
    game.challenge.BadgesPick();
    game.main.BallValueCalc();
    game.prestige.CalculateWorldValue();
  }
  if (updateGemUI) game.view.Mark(View::Gems);
  rewardErrorText.clear();
  saveTournamentStats();
  game.saveLoad.Save();  // the gems and the cleared prize are kept together
  game.view.Mark(View::TournamentButton);
  game.view.Mark(View::TournamentPanel);
}

// Ends the posting, not the entry: tournamentPlay stays true, so the ranks are still read and the
// finish is settled with the level last posted.
void TournamentManager::retire() {
  game.Log("Retiring from tournament");
  game.sounds.Sound0();
  retiredBool = true;
  if (tournamentPlay && !getPlayerName().empty() && storeConnected) {
    // The gate recomputes retiredBool from this date, so the date is what makes a retirement last.
    lastTimeRetireDate = game.Now();
    saveTournamentStats();
  }
  game.view.Mark(View::TournamentPanel);
}

std::string TournamentManager::getTimeLeft() {
  // The lookup further down needs at least one schedule entry to point at.
  if (tournamentStartInfos.empty()) return "00:00:00";
  char text[64];
  if (tournamentPlay) {
    TimeSpan t = tournamentEndTime - game.UtcNow();
    // Between the end and the finish check's next pass the difference is negative and is shown as
    // zero.
    if (t < TimeSpan()) t = TimeSpan();
    // 26 hours and 3 minutes read "1d 2h 3m 0s". Exactly 24 hours takes the other form, where the
    // day is folded into the hours: "24h 0m 0s".
    if (t > TimeSpan::FromHours(24))
      std::snprintf(text, sizeof text, "%dd %dh %dm %ds", t.Days(), t.Hours(), t.Minutes(), t.Seconds());
    else
      std::snprintf(text, sizeof text, "%dh %dm %ds", t.Days() * 24 + t.Hours(), t.Minutes(), t.Seconds());
    return text;
  }
  if (isTournamentDay()) {
    // Both are times of day in UTC: an end of 20:00 seen at 18:30 reads "01:30:00".
    const TimeSpan t = tournamentStartInfos[getTournamentInfoIndex()].endTime_UTC - game.UtcNow().TimeOfDay();
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", t.Hours(), t.Minutes(), t.Seconds());
    return text;
  }
  return "00:00:00";
}

}  // namespace halvane
