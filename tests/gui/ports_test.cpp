// The port check at start-up.
#include "app/ports.h"

#include <gtest/gtest.h>

namespace {

TEST(StartPort, UnlistedPortsGiveWayToTheFirstListed) {
    struct Case {
        const char* Settings;
        QStringList Listed;
        const char* Result;
    };
    const Case cases[] = {
        {"com7", {"COM1", "COM3"}, "COM1"},
        {"com3", {"COM1", "COM3"}, "COM3"},
        {"Com1", {}, "COM1"},                       // nothing listed: kept, in upper case
        {"COM1", {"/dev/ttyUSB0"}, "/dev/ttyUSB0"}, // device names elsewhere than Windows
        {"/dev/null", {"/dev/ttyS0"}, "/dev/null"}, // a device that exists, though not listed
        {"/dev/quellor-none", {"/dev/ttyS0"}, "/dev/ttyS0"},
        {"/dev/quellor-none", {}, "/dev/quellor-none"},
        {"/dev/ttyUSB1", {"/dev/ttyUSB0", "/dev/ttyUSB1"}, "/dev/ttyUSB1"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StartPortName(QLatin1String(c.Settings), c.Listed), QLatin1String(c.Result)) << c.Settings;
    }
}

} // namespace
