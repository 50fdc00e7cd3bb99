#include "platform/forms/MessageBox.h"
#include "platform/sys/HostAddress.h"
#include "shell/mdlhotsname.h"

#include <gtest/gtest.h>
#include <QRegularExpression>

namespace {

TEST(HostLookup, ByteHelpers) {
    EXPECT_EQ(HiByte(257), 1);
    EXPECT_EQ(LoByte(257), 1);
    EXPECT_EQ(HiByte(258), 1);
    EXPECT_EQ(LoByte(258), 2);
    EXPECT_EQ(HiByte(-1), 0); // truncated toward zero
    EXPECT_EQ(HiByte(-512), 254);
}

TEST(HostLookup, MessagesKeepTheirWording) {
    EXPECT_EQ(
        HostNameErrorMessage(10093),
        QStringLiteral("Windows Sockets error  10093 has occurred. Unable to successfully get Host Name."));
    EXPECT_EQ(HostNameErrorMessage(-2),
              QStringLiteral("Windows Sockets error -2 has occurred. Unable to successfully get Host Name."));
    EXPECT_EQ(HostNotResolvedMessage(),
              QStringLiteral("Windows Sockets are not responding. Unable to successfully get Host Name."));
}

TEST(HostLookup, RunsOnceAndReportsAtMostOnce) {
    int boxes = 0;
    forms::ScopedAnswerer answerer([&boxes](const forms::MessageRequest& r) {
        ++boxes;
        EXPECT_EQ(r.icon, forms::Icon::None);
        return forms::Answer::Ok;
    });
    const QString name = HostName();
    const QString address = HostIpAddress();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(HostName(), name);
        EXPECT_EQ(HostIpAddress(), address);
    }
    EXPECT_LE(boxes, 1);
    EXPECT_EQ(name, sys::hostName());
    if (!address.isEmpty())
        EXPECT_TRUE(
            QRegularExpression(QStringLiteral("^\\d{1,3}(\\.\\d{1,3}){3}$")).match(address).hasMatch())
            << qPrintable(address);
    else
        EXPECT_EQ(boxes, 1);
}

TEST(HostLookup, AnEmptyNameDoesNotResolve) {
    try {
        sys::firstIPv4Address(QString());
        FAIL() << "an empty name resolved";
    } catch (const sys::HostLookupError& e) {
        EXPECT_EQ(e.kind(), sys::HostLookupError::Kind::NotResolved);
    }
}

} // namespace
