// The base object: reference counts, error records, the reference holder.

#include <gtest/gtest.h>

#include "VeskBase.h"

namespace {

// A base object that reports its destruction and opens the protected
// error operations to the test.
class Probe : public CVeskBaseClass {
 public:
  // The counter is borrowed and must outlive the probe, whose destructor writes through it. The
  // implicit copy constructor copies the pointer, so a copy reports to the same counter.
  explicit Probe(int* destroyed) : destroyed_(destroyed) {}
  ~Probe() override { ++*destroyed_; }
  using CVeskBaseClass::ClearVeskErrorInfo;
  using CVeskBaseClass::SetVeskErrorInfo;

 private:
  int* destroyed_;
};

TEST(BaseClass, CountsReferencesAndDestroysAtZero) {
  int destroyed = 0;
  auto* probe = new Probe(&destroyed);
  // A new object already holds its creator's reference, so the first AddRef answers 2 and three
  // Releases are needed to reach zero.
  EXPECT_EQ(probe->AddRef(), 2u);
  EXPECT_EQ(probe->AddRef(), 3u);
  EXPECT_EQ(probe->Release(), 2u);
  EXPECT_EQ(probe->Release(), 1u);
  EXPECT_EQ(destroyed, 0);
  EXPECT_EQ(probe->Release(), 0u);
  EXPECT_EQ(destroyed, 1);
}

TEST(BaseClass, CopyStartsWithItsOwnReference) {
  int destroyed = 0;
  Probe original(&destroyed);
  original.AddRef();
  original.AddRef();
  // The original stands at 3 here. Had the copy inherited that count, the single Release below
  // would answer 2 and leave it alive.
  auto* copy = new Probe(original);
  EXPECT_EQ(copy->Release(), 0u);  // one Release destroys the copy
  EXPECT_EQ(destroyed, 1);
  Probe target(&destroyed);
  // Had assignment carried over the original's count of 3, the AddRef below would answer 4.
  target = original;
  EXPECT_EQ(target.AddRef(), 2u);  // assignment kept the target's count
}

TEST(BaseClass, ErrorRecordIsEmptyUntilSet) {
  int destroyed = 0;
  Probe probe(&destroyed);
  const VeskErrorInfo& info = probe.GetVeskErrorInfo();
  EXPECT_EQ(info.module, "");
  EXPECT_EQ(info.sourceFile, "");
  EXPECT_EQ(info.line, 0);
  EXPECT_EQ(info.message, "");
  EXPECT_EQ(info.code, "");
}

TEST(BaseClass, ErrorRecordIsSetReplacedAndCleared) {
  int destroyed = 0;
  Probe probe(&destroyed);
  Probe other(&destroyed);
  probe.SetVeskErrorInfo("Mod", "File.cpp", 12, "message", "E1");
  EXPECT_EQ(probe.GetVeskErrorInfo().module, "Mod");
  EXPECT_EQ(probe.GetVeskErrorInfo().sourceFile, "File.cpp");
  EXPECT_EQ(probe.GetVeskErrorInfo().line, 12);
  EXPECT_EQ(probe.GetVeskErrorInfo().message, "message");
  EXPECT_EQ(probe.GetVeskErrorInfo().code, "E1");
  EXPECT_EQ(other.GetVeskErrorInfo().code, "") << "records are per object";

  // Null strings are stored as empty ones, replacing the earlier values.
  probe.SetVeskErrorInfo(nullptr, nullptr, 7, nullptr, "E2");
  EXPECT_EQ(probe.GetVeskErrorInfo().module, "");
  EXPECT_EQ(probe.GetVeskErrorInfo().code, "E2");

  probe.ResetVeskErrorInfo();
  EXPECT_EQ(probe.GetVeskErrorInfo().code, "");
  EXPECT_EQ(probe.GetVeskErrorInfo().line, 0);
}

TEST(BaseClass, DestroyedObjectLeavesNoRecordBehind) {
  int destroyed = 0;
  // A freed block may be handed out again for the next probe, so a record filed by address and
  // kept after destruction could show up in a later pass.
  for (int i = 0; i < 100; ++i) {
    auto* probe = new Probe(&destroyed);
    EXPECT_EQ(probe->GetVeskErrorInfo().code, "") << "pass " << i;
    probe->SetVeskErrorInfo("Mod", "File.cpp", i, "m", "E");
    probe->Release();
  }
  EXPECT_EQ(destroyed, 100);
}

TEST(VeskRefHolder, ReleasesOnEveryPath) {
  int destroyed = 0;
  {
    VeskRef<Probe> holder(new Probe(&destroyed));
    EXPECT_TRUE(holder);
    Probe** slot = holder.Receive();  // releases the first object
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(*slot, nullptr);
    *slot = new Probe(&destroyed);
    // The move empties holder, so at the end of the block only moved releases the second object
    // and the count goes from 1 to 2.
    VeskRef<Probe> moved(std::move(holder));
    EXPECT_FALSE(holder);
    EXPECT_TRUE(moved);
  }
  EXPECT_EQ(destroyed, 2);

  auto* kept = new Probe(&destroyed);
  {
    VeskRef<Probe> holder(kept);
    // Detach gives up the pointer without a Release, so the object outlives the block and the test
    // owes the final Release.
    EXPECT_EQ(holder.Detach(), kept);
  }
  EXPECT_EQ(destroyed, 2);
  kept->Release();
  EXPECT_EQ(destroyed, 3);
}

}  // namespace
