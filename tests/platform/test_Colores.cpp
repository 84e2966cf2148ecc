// The platform's colour values and the Qt colours they stand for.
#include "platform/Colores.h"

#include <gtest/gtest.h>

#include <cstdint>

using namespace vb;

namespace {

TEST(Colores, AzulVerdeRojo) {
    EXPECT_EQ(ColorDesdeVB(0x0000FF), QColor(255, 0, 0));
    EXPECT_EQ(ColorDesdeVB(0xFF0000), QColor(0, 0, 255));
    EXPECT_EQ(ColorDesdeVB(0x123456), QColor(0x56, 0x34, 0x12));
    EXPECT_EQ(ColorAVB(QColor(0x56, 0x34, 0x12)), 0x123456);
    for (long v : {0L, 0xFFFFFFL, 0xFFFF00L, 0x00C0C0L, 0x804020L})
        EXPECT_EQ(ColorAVB(ColorDesdeVB(v)), v);
    // System colours do not come out as their raw number.
    EXPECT_TRUE(ColorDesdeVB(0x8000000FL).isValid());
    EXPECT_TRUE(ColorDesdeVB(static_cast<long>(static_cast<int32_t>(0x80000008u))).isValid());
}

}  // namespace
