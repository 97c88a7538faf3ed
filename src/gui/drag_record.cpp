/*
 * Packs a kind and a value into eight bytes, wraps them in mime data for a drag, and unpacks them
 * where the drop lands. Writing and reading both go through shifts, so the layout does not depend
 * on the machine's byte order.
 */
#include "drag_record.h"

#include <QDrag>
#include <QMimeData>
#include <QWidget>

namespace talvo {

namespace {

void putInt32(QByteArray& out, std::int32_t v) {
    // Shifts work on the unsigned bits, so -2 is written as FE FF FF FF.
    auto u = static_cast<std::uint32_t>(v);
    for (int k = 0; k < 4; ++k) out.append(static_cast<char>((u >> (8 * k)) & 0xFF));
}

std::int32_t getInt32(const QByteArray& in, int at) {
    std::uint32_t u = 0;
    // Without the unsigned char step a byte such as 0xFE could be sign-extended over the higher
    // bytes.
    for (int k = 0; k < 4; ++k) u |= static_cast<std::uint32_t>(static_cast<unsigned char>(in[at + k])) << (8 * k);
    return static_cast<std::int32_t>(u);
}

}  // namespace

QString dragMimeType() { return QStringLiteral("application/x-VornCADClipboardFormat"); }

QByteArray encodeDragRecord(const DragRecord& r) {
    QByteArray out;
    out.reserve(8);
    putInt32(out, r.kind);
    putInt32(out, r.value);
    return out;
}

std::optional<DragRecord> decodeDragRecord(const QByteArray& data) {
    if (data.size() != 8) return std::nullopt;
    return DragRecord{getInt32(data, 0), getInt32(data, 4)};
}

QMimeData* makeDragMimeData(const DragRecord& r) {
    auto* data = new QMimeData;
    data->setData(dragMimeType(), encodeDragRecord(r));
    return data;
}

std::optional<DragRecord> dragRecordFrom(const QMimeData* data) {
    if (!data || !data->hasFormat(dragMimeType())) return std::nullopt;
    return decodeDragRecord(data->data(dragMimeType()));
}

void dragLibraryPart(QWidget* source, std::uint32_t handle) {
    auto* drag = new QDrag(source);
    drag->setMimeData(makeDragMimeData({static_cast<std::int32_t>(DragKind::LibraryPart), static_cast<std::int32_t>(handle)}));
    drag->exec(Qt::CopyAction, Qt::CopyAction);
}

}  // namespace talvo
