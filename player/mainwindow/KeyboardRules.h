#pragma once

// What the main window's keys decide, as plain functions: the channel a
// step lands on, and a channel number typed digit by digit.

#include <QtGlobal>

#include <optional>

namespace kestova::keys {

// The channel `step` places from `current` in a list of `count` channels,
// wrapping at both ends; with no channel playing yet, a step forward starts
// at the first and a step back at the last. Nothing for an empty list.
std::optional<int> steppedChannel(int current, int step, int count);

// A channel number typed digit by digit: a digit typed within the pause of
// the one before extends the number, a later one starts a new number. The
// number is complete when its pause has passed, or at once when no further
// digit could make a channel of the list.
class ChannelNumberEntry
{
public:
    static constexpr qint64 PauseMs = 1500;

    // The number so far after the digit typed at nowMs (milliseconds on any
    // steady clock), and whether it is complete already.
    struct Typed
    {
        int number = 0;
        bool complete = false;
    };
    Typed type(int digit, qint64 nowMs, int channelCount);

    // The number when its pause has passed (nothing when none is pending);
    // the entry is empty afterwards.
    std::optional<int> finish();
    bool pending() const { return m_number > 0; }

private:
    int m_number = 0;
    qint64 m_lastMs = 0;
};

} // namespace kestova::keys
