// The save file against the reference peer, the .NET BinaryFormatter on Mono: files it writes
// decode to the same record, files we write are byte for byte its own and read back to the same
// text, and the text form is read and printed as it reads and prints it.
#include <gtest/gtest.h>

#include <future>
#include <string>
#include <vector>

#include "persistence/nrbf_peer.h"
#include "persistence/player_data_text.h"
#include "persistence/sample_records.h"
#include "persistence/save_file.h"

namespace halvane {
namespace {

using test::PeerReadResult;
using test::PeerWriteResult;

struct Case {
  std::string name;
  PlayerData record;
};

std::vector<Case> Cases() {
  std::vector<Case> cases;
  cases.push_back({"new record, no name", PlayerData{}});
  cases.push_back({"varied, unicode name", test::VariedRecord(1)});
  Case empty{"varied, empty name", test::VariedRecord(2)};
  empty.record.username = "";
  cases.push_back(empty);
  Case game{"game, long name", test::GameLikeRecord()};
  std::string longName;
  while (longName.size() < 300) longName += "Größe-";  // a two-byte length prefix
  game.record.username = longName;
  cases.push_back(game);
  return cases;
}

// Lines the peer reads in the same way whatever the spelling; every value lands in the file.
const char* const kSpellings =
    "# a comment, then a blank line\n"
    "\n"
    "cash= 1.5e3 \r\n"
    "gems=+42\r\n"
    "cameraZoomInt=-0\n"
    "ballsSpawnedTotal=.5\n"
    "ballsSpawnedThisWorld=5.\n"
    "ballsTappedTotal=1E-50\n"
    "ballsTappedThisWorld=3.4028235e38\n"
    "cashEarnedFromBallThisWorld=0.1,1e308,4.9406564584124654E-324,2.4703282292062328e-324,-0,-0.0,NaN,"
    "Infinity,-Infinity, 7 ,1e-400,123456789012345678901234567890,0.000001234567890123456789,"
    "9007199254740993,1.7976931348623158e308,7.162995,3.256772,0.30000000000000004,1e22,8.41e-106\n"
    "ballSpecificSpawnedThisWorld=16777217,0.1,1.17549435E-38,1e-45,7e-46,3.4028234663852886e38,-0,NaN,"
    "0.333333343,1e10,2.5e-3\n"
    "VIPBallsSpawnedThisWorld=0002147483647\n"
    "VIPBallsSpawnedTotal=-2147483648\n"
    "gameStartDate=638000000000000000:2:ignored\n"
    "worldStartedDate= 5 : 1\n"
    "lastAdDate=3155378975999999999:0\n"
    "ballUnlocked=TRUE, false ,True\n"
    "ballValueLevel=1,2,3\n"
    "ballValueLevel=9\n"
    "prestigeBonus=4.4696e-154\n"
    "highestValueWorld=3.2846847839571054087413e190\n"
    "username=a=b\n";

// Texts the peer refuses; so must we.
const std::vector<std::string> kRejected = {
    "nosuchmember=1\n",   "gems\n",           "gems=2147483648\n",          "ballsSpawnedTotal=1e39\n",
    "cash=nan\n",         "cash=1e\n",        "perksAvailableInt=1,2,3,4\n", "gameStartDate=5:3\n",
};

class SaveFileReference : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!test::PeerAvailable()) return;
    cases_ = new std::vector<Case>(Cases());
    // The peer costs a Mono start-up per call, so every call runs at once.
    std::vector<std::future<PeerWriteResult>> writes;
    std::vector<std::future<PeerReadResult>> reads;
    for (const Case& c : *cases_) {
      writes.push_back(std::async(std::launch::async, test::PeerWrite, DumpText(c.record)));
      reads.push_back(std::async(std::launch::async, [bytes = EncodeSave(c.record)] { return test::PeerRead(bytes); }));
    }
    auto spelling = std::async(std::launch::async, test::PeerWrite, std::string(kSpellings));
    std::vector<std::future<PeerWriteResult>> rejected;
    for (const auto& text : kRejected) rejected.push_back(std::async(std::launch::async, test::PeerWrite, text));

    written_ = new std::vector<PeerWriteResult>();
    read_ = new std::vector<PeerReadResult>();
    rejected_ = new std::vector<PeerWriteResult>();
    for (auto& f : writes) written_->push_back(f.get());
    for (auto& f : reads) read_->push_back(f.get());
    spelling_ = new PeerWriteResult(spelling.get());
    for (auto& f : rejected) rejected_->push_back(f.get());
  }
  static void TearDownTestSuite() {
    delete cases_;
    delete written_;
    delete read_;
    delete spelling_;
    delete rejected_;
  }
  void SetUp() override {
    if (!test::PeerAvailable()) GTEST_SKIP() << test::PeerProblem(test::PeerPath());
  }

  static std::vector<Case>* cases_;
  static std::vector<PeerWriteResult>* written_;
  static std::vector<PeerReadResult>* read_;
  static PeerWriteResult* spelling_;
  static std::vector<PeerWriteResult>* rejected_;
};

std::vector<Case>* SaveFileReference::cases_ = nullptr;
std::vector<PeerWriteResult>* SaveFileReference::written_ = nullptr;
std::vector<PeerReadResult>* SaveFileReference::read_ = nullptr;
PeerWriteResult* SaveFileReference::spelling_ = nullptr;
std::vector<PeerWriteResult>* SaveFileReference::rejected_ = nullptr;

// The first line where two texts differ, cut short, for a readable failure.
std::string FirstDifference(const std::string& a, const std::string& b) {
  std::size_t i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
  std::size_t start = a.rfind('\n', i);
  start = start == std::string::npos ? 0 : start + 1;
  auto around = [&](const std::string& s) {
    std::size_t from = std::max(start, i > 60 ? i - 60 : 0);
    return s.substr(from, 120);
  };
  return "at byte " + std::to_string(i) + "\n  ours: ..." + around(a) + "\n  peer: ..." + around(b);
}

TEST_F(SaveFileReference, FilesTheReferenceWritesDecodeToTheRecordAndWeWriteTheSameBytes) {
  for (std::size_t i = 0; i < cases_->size(); ++i) {
    SCOPED_TRACE((*cases_)[i].name);
    const std::string text = DumpText((*cases_)[i].record);
    const auto& peer = (*written_)[i];
    ASSERT_TRUE(peer.bytes) << peer.output;
    // The peer parses the text with the runtime's own number parser; so does ParseText.
    auto parsed = ParseText(text);
    ASSERT_TRUE(parsed) << parsed.error;
    auto decoded = DecodeSave(*peer.bytes);
    ASSERT_TRUE(decoded) << decoded.error;
    EXPECT_TRUE(SameRecord(*decoded.record, *parsed.record))
        << FirstDifference(DumpText(*decoded.record), DumpText(*parsed.record));
    EXPECT_TRUE(EncodeSave(*parsed.record) == *peer.bytes) << "encoding differs from the reference's bytes";
  }
}

TEST_F(SaveFileReference, TheReferenceReadsOurFilesBackToOurText) {
  for (std::size_t i = 0; i < cases_->size(); ++i) {
    SCOPED_TRACE((*cases_)[i].name);
    const auto& peer = (*read_)[i];
    ASSERT_TRUE(peer.ok) << peer.text;
    const std::string ours = DumpText((*cases_)[i].record);
    EXPECT_TRUE(ours == peer.text) << FirstDifference(ours, peer.text);
  }
}

TEST_F(SaveFileReference, TextIsReadAsTheReferenceReadsIt) {
  ASSERT_TRUE(spelling_->bytes) << spelling_->output;
  auto parsed = ParseText(kSpellings);
  ASSERT_TRUE(parsed) << parsed.error;
  auto decoded = DecodeSave(*spelling_->bytes);
  ASSERT_TRUE(decoded) << decoded.error;
  EXPECT_TRUE(SameRecord(*parsed.record, *decoded.record))
      << FirstDifference(DumpText(*parsed.record), DumpText(*decoded.record));
  EXPECT_TRUE(EncodeSave(*parsed.record) == *spelling_->bytes);
}

TEST_F(SaveFileReference, TextTheReferenceRefusesIsRefused) {
  for (std::size_t i = 0; i < kRejected.size(); ++i) {
    SCOPED_TRACE(kRejected[i]);
    EXPECT_FALSE((*rejected_)[i].bytes) << "the peer accepted it";
    auto parsed = ParseText(kRejected[i]);
    EXPECT_FALSE(parsed);
    EXPECT_NE(parsed.error.find("line 1"), std::string::npos) << parsed.error;
  }
}

// A bare clone has mono but not the peer: the skip says which is missing and how to point at it.
TEST(ReferencePeer, TheSkipNamesWhatIsMissing) {
  std::string problem = test::PeerProblem("/no/such/folder/nrbf-peer");
  EXPECT_NE(problem.find("/no/such/folder/nrbf-peer"), std::string::npos) << problem;
  EXPECT_NE(problem.find("HALVANE_NRBF_PEER"), std::string::npos) << problem;
  EXPECT_EQ(problem.find("mono"), std::string::npos) << problem;
}

}  // namespace
}  // namespace halvane
