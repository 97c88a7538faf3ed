/*
 * Checks that a drag record survives the trip to bytes and back, both alone and inside a QMimeData
 * object, and that bytes of another length, another format or a null pointer give no record.
 */
#include "drag_record.h"

#include <gtest/gtest.h>

#include <QMimeData>
#include <memory>

namespace talvo {
namespace {

TEST(DragRecord, EightBytesOfTwoLittleEndianInt32) {
    QByteArray bytes = encodeDragRecord({1, 0x20000005});
    // The length 8 is passed because the literal holds zero bytes; 0x20000005 comes out lowest
    // byte first, as 05 00 00 20.
    EXPECT_EQ(bytes, QByteArray("\x01\x00\x00\x00\x05\x00\x00\x20", 8));
    for (DragRecord r : {DragRecord{1, 0x20000005}, DragRecord{3, 0}, DragRecord{2, -1}, DragRecord{-7, INT32_MIN}})
        EXPECT_EQ(decodeDragRecord(encodeDragRecord(r)), r) << r.kind << " " << r.value;
    EXPECT_FALSE(decodeDragRecord(QByteArray(7, '\0')));
    EXPECT_FALSE(decodeDragRecord(QByteArray(9, '\0')));
}

TEST(DragRecord, TravelsInItsOwnMimeType) {
    std::unique_ptr<QMimeData> data(makeDragMimeData({static_cast<int>(DragKind::LibraryPart), 42}));
    EXPECT_EQ(data->formats(), QStringList{dragMimeType()});
    EXPECT_TRUE(dragMimeType().contains("VornCADClipboardFormat"));
    EXPECT_EQ(dragRecordFrom(data.get()), (DragRecord{1, 42}));

    QMimeData other;
    other.setText("1 42");
    EXPECT_FALSE(dragRecordFrom(&other));
    QMimeData truncated;
    truncated.setData(dragMimeType(), QByteArray(4, '\1'));
    EXPECT_FALSE(dragRecordFrom(&truncated));
    EXPECT_FALSE(dragRecordFrom(nullptr));
}

}  // namespace
}  // namespace talvo
