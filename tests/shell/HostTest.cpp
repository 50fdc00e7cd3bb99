/*
 * Checks the lookup of the computer's name and IPv4 address, with its byte helpers and error
 * texts. The lookup gets its two steps as functions, so the tests can make either one fail and
 * count the calls. The address step depends on the name step, and a failure in either ends in one
 * message and empty text for what was not found.
 */
#include "platform/forms/MessageBox.h"
#include "platform/sys/HostAddress.h"
#include "shell/mdlhotsname.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// The high byte is the number divided by 256, cut to eight bits: -512 / 256 is -2, which gives
// 254. The low byte is the remainder, so 258 gives 1 and 2.
TEST(HostLookup, ByteHelpers) {
    EXPECT_EQ(HiByte(257), 1);
    EXPECT_EQ(LoByte(257), 1);
    EXPECT_EQ(HiByte(258), 1);
    EXPECT_EQ(LoByte(258), 2);
    EXPECT_EQ(HiByte(-1), 0); // truncated toward zero
    EXPECT_EQ(HiByte(-512), 254);
}

// A positive code has a blank where a negative one has its minus sign, hence two spaces before
// 10093 and one before -2.
TEST(HostLookup, MessagesKeepTheirWording) {
    EXPECT_EQ(
        HostNameErrorMessage(10093),
        QStringLiteral("Windows Sockets error  10093 has occurred. Unable to successfully get Host Name."));
    EXPECT_EQ(HostNameErrorMessage(-2),
              QStringLiteral("Windows Sockets error -2 has occurred. Unable to successfully get Host Name."));
    EXPECT_EQ(HostNotResolvedMessage(),
              QStringLiteral("Windows Sockets are not responding. Unable to successfully get Host Name."));
}

// The lookup runs once, however often its texts are read, and a failure gives one message box: on a
// resolver that answers as the test says, so every machine checks the same.
TEST(HostLookup, RunsOnceAndReportsAtMostOnce) {
    using Kind = sys::HostLookupError::Kind;
    const struct {
        const char* what;
        int nameError; // 0: the name is "muhasebe-pc"
        bool resolves;
        const char* name;
        const char* address;
        QString message; // empty: no message
    } cases[] = {
        {"both found", 0, true, "muhasebe-pc", "192.168.1.20", {}},
        {"no host name", 36, true, "", "", HostNameErrorMessage(36)},
        {"a name that does not resolve", 0, false, "muhasebe-pc", "", HostNotResolvedMessage()},
    };
    for (const auto& c : cases) {
        int nameCalls = 0;
        int addressCalls = 0;
        std::vector<forms::MessageRequest> boxes;
        // The answerer stands in for the user and records the boxes. It is set up before the
        // lookup, so it catches a message whenever the lookup raises it.
        forms::ScopedAnswerer answerer([&boxes](const forms::MessageRequest& r) {
            boxes.push_back(r);
            return forms::Answer::Ok;
        });
        HostLookup lookup(HostResolver{[&] {
                                           ++nameCalls;
                                           if (c.nameError)
                                               throw sys::HostLookupError(Kind::NameUnavailable, c.nameError,
                                                                          {});
                                           return QStringLiteral("muhasebe-pc");
                                       },
                                       [&](const QString& name) {
                                           ++addressCalls;
                                           EXPECT_EQ(name, QStringLiteral("muhasebe-pc")) << c.what;
                                           if (!c.resolves)
                                               throw sys::HostLookupError(Kind::NotResolved, -2, {});
                                           return QStringLiteral("192.168.1.20");
                                       }});
        // Repeated reads must return the stored result; the counts below would rise if a read
        // started the lookup again.
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(lookup.name(), QString::fromLatin1(c.name)) << c.what;
            EXPECT_EQ(lookup.address(), QString::fromLatin1(c.address)) << c.what;
        }
        EXPECT_EQ(nameCalls, 1) << c.what;
        // Without a name there is nothing to resolve, so the address step is skipped after a name
        // error.
        EXPECT_EQ(addressCalls, c.nameError ? 0 : 1) << c.what;
        // This check must stop the test on a wrong count, because the box is read by index below.
        ASSERT_EQ(boxes.size(), c.message.isEmpty() ? 0u : 1u) << c.what;
        if (!boxes.empty()) {
            EXPECT_EQ(boxes[0].text, c.message) << c.what;
            EXPECT_EQ(boxes[0].icon, forms::Icon::None) << c.what;
            EXPECT_EQ(boxes[0].buttons, forms::Buttons::Ok) << c.what;
        }
    }
}

// The call has to throw; the line after it is reached only if an address came back.
TEST(HostLookup, AnEmptyNameDoesNotResolve) {
    try {
        sys::firstIPv4Address(QString());
        FAIL() << "an empty name resolved";
    } catch (const sys::HostLookupError& e) {
        EXPECT_EQ(e.kind(), sys::HostLookupError::Kind::NotResolved);
    }
}

} // namespace
