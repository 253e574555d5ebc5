// The credit line in Label6, driven tick by tick through the timer's own event.
#include "windowfixture.h"

#include <algorithm>

namespace {

// Steps the credit text through its cycle by calling the timer's tick handler directly, so the
// first two tests need no waiting, and compares each caption with a tail of this string. The last
// test calls no handler: it pumps events until the running timer changes the caption itself.
const std::string credit = "Vodadu by Vizari's Vozuzor.";

} // namespace

TEST_F(WindowTest, CreditLineRunsItsCycleTickByTick) {
    ASSERT_EQ(credit.size(), 27u);
    EXPECT_TRUE(window.Timer1.running());
    EXPECT_EQ(window.Timer1.interval(), 1500);
    EXPECT_EQ(window.Label6.caption(), "Vizari's Vozuzor");
    for (int cycle = 0; cycle < 2; ++cycle) {
        for (std::size_t position = 1; position <= 29; ++position) {
            SCOPED_TRACE(position);
            window.Timer1.on_tick();
            EXPECT_EQ(window.Timer1.interval(), 100);
            // Position 1 shows the whole text and position 27 only the full stop. At 29 the bare
            // offset would be 28, past the 27 characters, where substr throws; min holds it at 27,
            // which gives an empty string.
            EXPECT_EQ(window.Label6.caption(),
                      credit.substr(std::min(position - 1, credit.size())));
        }
        EXPECT_EQ(window.Label6.caption(), "");
        window.Timer1.on_tick();
        EXPECT_EQ(window.Label6.caption(), credit);
        EXPECT_EQ(window.Timer1.interval(), 1500);
    }
}

TEST_F(WindowTest, CreditLineIsEmptyExactlyAtPositions28And29) {
    std::vector<std::string> captions;
    for (int position = 1; position <= 30; ++position) {
        window.Timer1.on_tick();
        captions.push_back(window.Label6.caption());
    }
    // Indexes trail positions by one: captions[27] is position 28. The 30th tick brings the text
    // back, so exactly two captions are empty.
    EXPECT_EQ(std::count(captions.begin(), captions.end(), ""), 2);
    EXPECT_EQ(captions[27], "");
    EXPECT_EQ(captions[28], "");
    EXPECT_EQ(captions[26], ".");
}

TEST_F(WindowTest, TheTimerItselfStartsTheCreditLine) {
    // The first tick comes 1500 ms after the window was made.
    const auto start = std::chrono::steady_clock::now();
    // Polling every 10 ms sees the full text before the next tick, 100 ms later, cuts its first
    // letter.
    while (window.Label6.caption() == "Vizari's Vozuzor" &&
           std::chrono::steady_clock::now() - start < std::chrono::seconds(5))
        window_input::pump_for(std::chrono::milliseconds(10));
    EXPECT_EQ(window.Label6.caption(), credit);
}
