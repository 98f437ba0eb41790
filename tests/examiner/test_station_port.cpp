// The station port a test process claims is never one that another test process holds, nor one
// that something listens on.
#include "StationPort.h"

#include <QTcpServer>
#include <gtest/gtest.h>

#include <memory>

namespace {

enum class Holder { Claim, ListenerWithoutClaim };

TEST(StationPortTest, APortHeldElsewhereIsNeverClaimed) {
    for (const Holder holder : {Holder::Claim, Holder::ListenerWithoutClaim}) {
        const int k = static_cast<int>(holder);
        auto first = std::make_unique<TPortClaim>();
        const quint16 held = first->Port();
        ASSERT_NE(held, 0) << k;
        QTcpServer listener;
        if (holder == Holder::ListenerWithoutClaim) {
            ASSERT_TRUE(listener.listen(QHostAddress(QStringLiteral("127.0.0.250")), held)) << k;
            first.reset();
        }
        const TPortClaim second;
        EXPECT_NE(second.Port(), 0) << k;
        EXPECT_NE(second.Port(), held) << k;
    }
}

} // namespace
