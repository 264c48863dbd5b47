// The radio information window: serial number and write time as shown, and the serial editing
// path.
#include "editortest.h"
#include "guitest.h"

#include "editors/radioinfo.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace {

using RadioInfoTest = EditorFixture;

void SetBytes(int offset, const QByteArray& bytes) {
    // Copies the bytes into the image from offset onward; the callers stay within the 16-byte
    // serial at 352 and the 7-byte time at 368.
    std::copy(bytes.begin(), bytes.end(), ALL.RadioImage.begin() + offset);
}

TEST_F(RadioInfoTest, ShowsModelBandSerialAndWriteTime) {
    struct Case {
        const char* serial;
        const char* time;
        QString serialText;
        QString timeText;
    };
    // Serial bytes that are not letters or digits (2D, 00, FF, C4, E9, 7F, 01) show as blanks; the
    // first two time bytes form a little-endian year (E8 07 gives 2024, FF FF gives 65535),
    // followed by one byte each for month, day, hour, minute and second.
    const Case cases[] = {
        {"41 42 31 32 2D 58 00 00 00 00 00 00 00 00 00 00", "E8 07 05 06 07 08 09",
         QStringLiteral("AB12 X") + QString(10, u' '), QStringLiteral("2024-05-06 07:08:09")},
        {"FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF", "00 00 00 00 00 00 00", QString(16, u' '),
         QStringLiteral("0-00-00 00:00:00")},
        {"61 7A 30 39 5A 41 20 C4 E9 7F 01 37 37 37 37 37", "FF FF FF FF FF FF FF",
         QStringLiteral("az09ZA     77777"), QStringLiteral("65535-255-255 255:255:255")},
    };
    for (const Case& c : cases) {
        SetBytes(352, Hex(c.serial));
        SetBytes(368, Hex(c.time));
        TfInfoMsg w;
        w.show();
        EXPECT_EQ(w.cxModel->text(), ALL.ModelName);
        EXPECT_EQ(w.cxFreq->text(), ALL.BandText);
        EXPECT_EQ(w.cxSerial->text(), c.serialText) << c.serial;
        EXPECT_EQ(w.cxRadioTime->text(), c.timeText) << c.time;
    }
}

TEST_F(RadioInfoTest, SerialIsReadOnlyUnlessEditable) {
    // When the serial is not editable, typing changes no byte and leaves Modified clear.
    const TRadioImage before = ALL.RadioImage;
    {
        TfInfoMsg w;
        w.show();
        EXPECT_TRUE(w.cxSerial->isReadOnly());
        QTest::keyClicks(w.cxSerial, "AB");
        EXPECT_TRUE(ALL.RadioImage == before);
        EXPECT_FALSE(ALL.Modified);
    }

    // When editable, the field turns letters into capitals, refuses é, pads to 16 with spaces,
    // sets Modified and stops at 16 characters, while the write time at 368 keeps its bytes from
    // before.
    ALL.SerialEditable = true;
    TfInfoMsg w;
    w.show();
    ASSERT_FALSE(w.cxSerial->isReadOnly());
    EXPECT_FALSE(ALL.Modified) << "showing the serial number is no edit";
    w.cxSerial->clear();
    TypeText(w.cxSerial, QString::fromUtf8("ab-1é"));
    EXPECT_EQ(w.cxSerial->text(), "AB-1") << "capitals; a character the image cannot hold is refused";
    EXPECT_EQ(ImageBytes(352, 16), QByteArray("AB-1            "));
    EXPECT_TRUE(ALL.Modified);
    QTest::keyClicks(w.cxSerial, "0123456789ABCDEFGH");
    EXPECT_EQ(ImageBytes(352, 16), QByteArray("AB-10123456789AB")) << "sixteen characters at most";
    EXPECT_EQ(ImageBytes(368, 7), QByteArray(reinterpret_cast<const char*>(before.data()) + 368, 7));
}

} // namespace
