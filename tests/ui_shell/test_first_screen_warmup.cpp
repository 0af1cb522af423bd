#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "darsova/database/engine.h"
#include "darsova/ui/first_screen_warmup.h"
#include "shell_support.h"

namespace darsova::testing {
namespace {

class FirstScreenWarmupTest : public ShellDatabaseTest {
  protected:
    // The pooled connections' query_only flag: the reads ran query-only, and a connection handed
    // back still so would refuse the next write made on it.
    static std::vector<long long> query_only_of_pooled(int n) {
        std::vector<std::unique_ptr<db::Connection>> held;
        std::vector<long long> out;
        for (int i = 0; i < n; ++i) {
            held.push_back(db::get_engine().acquire());
            auto st = held.back()->prepare("PRAGMA query_only");
            out.push_back(st.step() ? st.column_int64(0) : -1);
        }
        for (auto& c : held) db::get_engine().release(std::move(c));
        return out;
    }
};

TEST_F(FirstScreenWarmupTest, ReadsToTheEndAndHandsItsConnectionsBackWritable) {
    ui::FirstScreenWarmup warmup;
    warmup.wait();
    EXPECT_EQ(query_only_of_pooled(4), std::vector<long long>(4, 0));
    EXPECT_NO_THROW(set_setting(QStringLiteral("centre.nom"), QStringLiteral("Centre Nour")));
}

TEST_F(FirstScreenWarmupTest, StoppedAtOnceLeavesNothingBehind) {
    // Destroyed while its reads may still run: they are interrupted, their threads joined, and
    // every connection they took is usable for a write again.
    for (int i = 0; i < 5; ++i) {
        auto warmup = std::make_unique<ui::FirstScreenWarmup>();
        warmup.reset();
    }
    EXPECT_EQ(query_only_of_pooled(4), std::vector<long long>(4, 0));
    EXPECT_NO_THROW(set_setting(QStringLiteral("centre.nom"), QStringLiteral("Centre Nour")));
}

}  // namespace
}  // namespace darsova::testing
