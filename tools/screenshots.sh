#!/usr/bin/env bash
# Store-page pictures of the game, drawn offscreen: tools/screenshots.sh BUILD_DIR [OUT_DIR]
# The four for the docs go to docs/screenshots; with OUT_DIR every panel is drawn there as well.
set -euo pipefail
build="${1:?usage: tools/screenshots.sh BUILD_DIR [OUT_DIR]}"
root="$(cd "$(dirname "$0")/.." && pwd)"
cli="$build/halvane-cli"
docs="$root/docs/screenshots"
all="${2:-}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$docs"
[ -n "$all" ] && mkdir -p "$all"

# A world some way into the game: ball types and stages bought, balls falling.
cat > "$work/midgame.txt" <<'SCRIPT'
call UIManager.GDPRPanelClose
set Main.cash 2500000
set Main.gems 37
select ballUpgradeInt 1
call Main.BallUnlock
select ballUpgradeInt 2
call Main.BallUnlock
select ballUpgradeInt 3
call Main.BallUnlock
select stageUpgradeInt 1
call Stage.StageUnlock
set Main.cash 1850000
wait 40
SCRIPT

# Every ball type and stage, the pool filling up.
cat > "$work/full.txt" <<'SCRIPT'
call UIManager.GDPRPanelClose
set Main.cash 1e40
SCRIPT
for t in 1 2 3 4 5 6 7 8 9 10 11; do
  printf 'select ballUpgradeInt %s\ncall Main.BallUnlock\nset Main.ballTimeLevel[%s] 40\n' "$t" "$t" >> "$work/full.txt"
done
for s in 1 2 3 4 5 6 7 8 9; do printf 'select stageUpgradeInt %s\ncall Stage.StageUnlock\n' "$s" >> "$work/full.txt"; done
printf 'set Main.cashBallsTappedTotal 1\nset Main.ballTimeLevel[0] 40\nset Main.cash 3.2e38\ncall Main.CameraZoom3\nwait 90\n' >> "$work/full.txt"

shot() {  # shot NAME SCRIPT-FILE [SECONDS]
  "$cli" shot --script "$2" --seconds "${3:-0}" --out "$work/$1.png" --size 1080x1920
}
panel() {  # panel NAME OPERATION...
  local name="$1"
  shift
  cp "$work/midgame.txt" "$work/$name.txt"
  for op in "$@"; do echo "$op" >> "$work/$name.txt"; done
  echo "wait 0.6" >> "$work/$name.txt"
  shot "$name" "$work/$name.txt"
}

printf 'wait 25\n' > "$work/new.txt"
shot new-game "$work/new.txt"
printf 'call UIManager.GDPRPanelClose\nwait 25\n' > "$work/new-play.txt"
shot new-game-playing "$work/new-play.txt"
shot playfield-full "$work/full.txt"
panel ball-upgrades "call UIManager.BallUpgradePanelOpen"
panel stage-upgrades "call UIManager.StageUpgradePanelOpen"
panel settings "call UIManager.SettingsPanelOpen"
panel prestige "set Main.cash 4.2e8" "call UIManager.PrestigePanelOpen"
panel perks "set Main.cash 4.2e8" "wait 0.6" "select perkInt 0" "call Perks.NewPerkPick" "select perkInt 2" "call Perks.NewPerkPick" "call Perks.PerkPanelOpen"
# The long game, for the docs too.
panel boosts "call UIManager.BoostPanelOpen" "call Boosts.SpawnRateBoostStart" "wait 5"
cards=("set Main.gems 380" "set Cards.cardFirstOpenBool true" "set Cards.slotsUnlocked 3"
       "set Cards.cardLevel[0] 3" "set Cards.cardUnlocked[0] true" "set Cards.cardCount[0] 2"
       "set Cards.cardLevel[17] 2" "set Cards.cardUnlocked[17] true" "set Cards.cardLevel[5] 6"
       "set Cards.cardUnlocked[5] true" "select cardInt 0" "call Cards.CardPickInventory"
       "select cardInt 17" "call Cards.CardPickInventory")
panel cards "${cards[@]}" "call UIManager.CardPanelOpen"
panel themes "set Challenge.bestChallengeValue 2e24" "call Themes.CheckForThemeUnlock" "call UIManager.BoostPanelOpen" "call UIManager.ThemePanelOpen" "call Themes.ChangeToTheme2"
challenge=("set Prestige.prestigeCount 1" "set Main.cash 4.2e8" "set Main.gems 75" "wait 5.1")
running=("${challenge[@]}" "call Challenge.ChallengeButtonTap" "call Challenge.StartChallenge"
         "call UIManager.BallIntroPanelClose" "set Main.cash 3e13" "wait 1.1")
panel challenge-progress "${running[@]}"
tournament=("set TournamentManager.nameChangedFirstTimeBool true" "set TournamentManager.username \"Ada\""
            "set TournamentManager.leagueInt 2" "call UIManager.TournamentPanelOpen")
panel tournament "${tournament[@]}"
panel tournament-prizes "${tournament[@]}" "call UIManager.TournamentPanelViewAllPrizes"

# Online, against a halvane-server of its own on the game's clock, moved on to a Saturday (a tournament day).
toSaturday=$(( ((6 - $(date -u +%w) + 7) % 7) * 86400 ))
online() {  # online NAME OPERATION...
  local name="$1"
  shift
  { echo "call UIManager.GDPRPanelClose"; echo "clock $toSaturday"; printf '%s\n' "$@"; echo "wait 0.6"; } > "$work/$name.txt"
  "$cli" shot --server embedded --script "$work/$name.txt" --out "$work/$name.png" --size 1080x1920
}
online tournament-live "set Prestige.prestigeCount 3" "set Main.cash 5e9" "set TournamentManager.nameChangedFirstTimeBool true" \
  "wait 10" "call UIManager.TournamentPanelOpen" "call UIManager.TournamentPanelPrestigeRewardPanelOpen" \
  "call UIManager.TournamentPanelStartTournament" "call UIManager.TournamentPanelPrestigeForTournamentConfirmed" "wait 40"
online world-leaderboard "set Main.cash 3e7" "wait 80" "call UIManager.SettingsPanelOpen" "call PlayfabMisc.LeaderboardPanelOpen" "wait 2"

cp "$work/new-game-playing.png" "$docs/01-new-game.png"
cp "$work/playfield-full.png" "$docs/02-all-stages.png"
cp "$work/ball-upgrades.png" "$docs/03-ball-upgrades.png"
cp "$work/stage-upgrades.png" "$docs/04-stage-upgrades.png"
cp "$work/prestige.png" "$docs/05-prestige.png"
cp "$work/perks.png" "$docs/06-perks.png"
cp "$work/boosts.png" "$docs/07-boosts.png"
cp "$work/cards.png" "$docs/08-cards.png"
cp "$work/challenge-progress.png" "$docs/09-challenge.png"
cp "$work/themes.png" "$docs/10-themes.png"
cp "$work/tournament.png" "$docs/11-tournament.png"
cp "$work/tournament-prizes.png" "$docs/12-tournament-prizes.png"
cp "$work/tournament-live.png" "$docs/13-tournament-live.png"
cp "$work/world-leaderboard.png" "$docs/14-world-leaderboard.png"

if [ -n "$all" ]; then
  panel ball-detail "select ballUpgradeInt 2" "call UIManager.BallUpgradePanelOpen" "call UIManager.BallDetailPanelOpen"
  panel zoom "call UIManager.SettingsPanelOpen" "call UIManager.ZoomPanelOpen"
  panel max-balls "call UIManager.SettingsPanelOpen" "call UIManager.DestroyAllPanelOpen" "wait 1.1"
  panel language "call UIManager.SettingsPanelOpen" "call UIManager.LanguagePanelOpen"
  panel help "call UIManager.SettingsPanelOpen" "call UIManager.HelpPanelOpen"
  panel credits "call UIManager.SettingsPanelOpen" "call UIManager.CreditsPanelOpen"
  panel exit "call UIManager.ExitScreenOpen"
  panel prestige-confirm "set Main.cash 4.2e8" "call UIManager.PrestigePanelOpen" "call Prestige.PrestigeAreYouSurePanelOpen"
  panel double-prestige "set Main.cash 4.2e8" "set Main.gems 75" "call UIManager.PrestigePanelOpen" "call Prestige.DoublePrestigePanelOpen"
  panel free-gift "call Boosts.AdAvailable" "set Boosts.adRewardIsGemsBool false" "call Boosts.AdRewardPanelOpen"
  panel offerwall-no-connection "call UIManager.BoostPanelOpen" "call Boosts.OfferwallOpen" "wait 5.6"
  panel offerwall-complete "set Boosts.offerwallCompleteGems 12" "call UIManager.OfferwallCompletePanelOpen"
  panel card-intro "call UIManager.CardPanelOpen"
  panel card-detail "${cards[@]}" "call UIManager.CardPanelOpen" "select cardInt 0" "call Cards.CardDetailPanelOpen"
  panel card-bought "set Main.gems 40" "set Cards.cardFirstOpenBool true" "call Cards.CardPanelOpen" "call Cards.BuyCard"
  panel ball-specialization "${cards[@]}" "call UIManager.BallSpecializationPanelOpen"
  panel daily-gift "set Main.ballTimeLevel[1] 2" "set DailyGift.dailyGiftAvailableBool true" "call DailyGift.DailyGiftPanelOpen"
  panel gift-code "call UIManager.SettingsPanelOpen" "call UIManager.CodesPanelOpen" "set Codes.code \"84106\"" "call UIManager.CodesPanelCodeEnter"
  panel new-theme "set Challenge.bestChallengeValue 2e9" "call Themes.CheckForThemeUnlock"
  panel challenge-start "${challenge[@]}" "call Challenge.ChallengeButtonTap"
  panel challenge-prizes "${challenge[@]}" "call Challenge.ChallengeButtonTap" "call Challenge.ChallengePrizeDetailPanelOpen"
  panel challenge-confirm "${challenge[@]}" "call Challenge.ChallengeButtonTap" "call Challenge.ChallengeStartAreYouSureOpen"
  panel challenge-double "${challenge[@]}" "call Challenge.ChallengeButtonTap" "call Challenge.ChallengeStartAreYouSureOpen" \
    "call Challenge.DoubleCreditsPanelOpen"
  panel challenge-end-early "${running[@]}" "call Challenge.ChallengeEndEarlyAreYouSurePanelOpen"
  panel challenge-reward "${running[@]}" "call Challenge.ChallengeEnd" "call Challenge.RewardCollect" "wait 2"
  panel stats "set Prestige.prestigeCount 2" "call UIManager.SettingsPanelOpen" "call UIManager.StatsPanelOpen" "wait 1.1"
  panel other-games "call UIManager.SettingsPanelOpen" "call UIManager.OtherGamesPanelOpen"
  panel name-change "call UIManager.TournamentPanelOpen"
  panel rate "call UIManager.RatePanelOpen"
  panel tournament-join "${tournament[@]}" "set Main.gems 75" "set TournamentManager.joinAvailability true" \
    "call UIManager.TournamentPanelPrestigeRewardPanelOpen"
  panel tournament-result "set TournamentManager.myRank 4" "call UIManager.TournamentPanelResultPageOpen"
  panel league-promotion "set TournamentManager.leagueInt 3" "set TournamentManager.promotionBool true" \
    "call UIManager.LeaguePromotionPanelOpen"
  panel korvex-ad "call UIManager.KorvexAdPanelOpen"
  panel offerwall-sale "call UIManager.OfferwallSalePanelOpen"
  panel boosts-sale "set UIManager.offerwallSaleAvailableBool true" "call UIManager.BoostPanelOpen"
  panel tooltip "set Boosts.boostActive[1] true" "call Boosts.SpawnRateStart" "select tooltipInt 1" "call Tooltips.TopRightIconTooltip"
  cp "$work"/*.png "$all"/
fi
echo "screenshots: $(ls "$docs" | wc -l) in $docs${all:+, every panel in $all}"
