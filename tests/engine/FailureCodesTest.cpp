// Each player facade's own code for every kind of failure the engine tells
// apart: the "m" player's result codes (the status line picks its text by
// them), the "r" player's rmaCode and text of OnErrorMessage.

#include "engine/MpvRealControl.h"
#include "engine/MpvWmpControl.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace kestova;

namespace {

// One row: a failure kind and the code each player facade is expected to give it.
struct CodeCase
{
    MediaFailure failure;
    qint32 wmp;
    int real;
};

// The second test compares the number of distinct codes with the number of rows, so each row must
// name a different kind.
constexpr CodeCase kCodes[] = {
    {MediaFailure::HostUnknown, WmpError::NetworkFault, RealError::HostUnknown},
    {MediaFailure::Refused, WmpError::ServiceStopped, RealError::ConnectionRefused},
    {MediaFailure::NotFound, WmpError::CannotAccess, RealError::NotFound},
    {MediaFailure::ServerBusy, WmpError::TooManyViewers, RealError::ServerBusy},
    {MediaFailure::TimedOut, WmpError::NoResponse, RealError::NoResponse},
    {MediaFailure::BrokenOff, WmpError::NetworkBrokenOff, RealError::BrokenOff},
    {MediaFailure::UnrecognisedFormat, WmpError::UnknownFormat, RealError::UnknownFormat},
    {MediaFailure::Other, WmpError::Generic, RealError::General},
};

} // namespace

TEST(FailureCodes, EachPlayerReportsEveryKindWithItsOwnCode)
{
    for (const CodeCase &c : kCodes) {
        // Puts the kind's name into every assertion message from this iteration, so a mismatch
        // shows which row failed.
        SCOPED_TRACE(mediaFailureName(c.failure));
        EXPECT_EQ(wmpErrorCode(c.failure), c.wmp);
        EXPECT_EQ(realErrorMessage(c.failure).code, c.real);
    }
}

TEST(FailureCodes, NoTwoKindsShareACodeOrText)
{
    std::set<qint32> wmp;
    std::set<int> real;
    std::set<std::string> texts;
    for (const CodeCase &c : kCodes) {
        const RealErrorMessage message = realErrorMessage(c.failure);
        // A zero code or empty text fails here on its own, apart from the distinctness check
        // below.
        EXPECT_NE(wmpErrorCode(c.failure), 0);
        EXPECT_NE(message.code, 0);
        EXPECT_STRNE(message.text, "");
        wmp.insert(wmpErrorCode(c.failure));
        real.insert(message.code);
        texts.insert(message.text);
    }
    // Sets drop duplicates, so any shared code makes the size smaller than the row count; for
    // example, eight rows giving seven distinct codes fail.
    EXPECT_EQ(wmp.size(), std::size(kCodes));
    EXPECT_EQ(real.size(), std::size(kCodes));
    EXPECT_EQ(texts.size(), std::size(kCodes));
}
