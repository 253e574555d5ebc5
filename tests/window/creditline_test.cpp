// The credit line in Label6, driven tick by tick through the timer's own signal.
#include "windowfixture.h"

#include <QTimer>

namespace {

const QString credit = "Vodadu by Vizari's Vozuzor.";

void tick(QTimer* timer) {
    ASSERT_TRUE(QMetaObject::invokeMethod(timer, "timeout"));
}

} // namespace

TEST_F(WindowTest, CreditLineRunsItsCycleTickByTick) {
    ASSERT_EQ(credit.size(), 27);
    auto* timer = find<QTimer>("Timer1");
    auto* label6 = label("Label6");
    EXPECT_EQ(label6->text(), "Vizari's Vozuzor");
    for (int cycle = 0; cycle < 2; ++cycle) {
        for (int position = 1; position <= 29; ++position) {
            SCOPED_TRACE(position);
            tick(timer);
            EXPECT_EQ(timer->interval(), 100);
            EXPECT_EQ(label6->text(), credit.mid(position - 1));
        }
        EXPECT_EQ(label6->text(), "");
        tick(timer);
        EXPECT_EQ(label6->text(), credit);
        EXPECT_EQ(timer->interval(), 1500);
    }
}

TEST_F(WindowTest, CreditLineIsEmptyExactlyAtPositions28And29) {
    auto* timer = find<QTimer>("Timer1");
    QStringList captions;
    for (int position = 1; position <= 30; ++position) {
        tick(timer);
        captions << label("Label6")->text();
    }
    EXPECT_EQ(captions.indexOf(""), 27);
    EXPECT_EQ(captions.lastIndexOf(""), 28);
    EXPECT_EQ(captions[26], ".");
}
