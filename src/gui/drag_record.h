// The program's own drag-and-drop payload: the MIME type "VornCADClipboardFormat" carrying
// 8 bytes, two little-endian signed 32-bit values: what is dragged and a value.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

class QMimeData;
class QWidget;

namespace talvo {

enum class DragKind : std::int32_t {
    LibraryPart = 1,   // value: the part's handle in the part index
    ElementRows = 2,   // rows dragged in the element list
    PaneSelection = 3  // the selection dragged inside a model pane (value 0)
};

struct DragRecord {
    std::int32_t kind = 0;
    std::int32_t value = 0;
    bool operator==(const DragRecord&) const = default;
};

// The MIME type of the payload.
QString dragMimeType();
QByteArray encodeDragRecord(const DragRecord& r);
// The record, or nullopt unless the data is exactly 8 bytes.
std::optional<DragRecord> decodeDragRecord(const QByteArray& data);
// A new mime-data object carrying the record (the caller owns it).
QMimeData* makeDragMimeData(const DragRecord& r);
// The record carried by dropped data, if any.
std::optional<DragRecord> dragRecordFrom(const QMimeData* data);
// Drags a library part (the record of kind 1 with its handle) from a widget, copy only;
// returns when it was dropped or given up.
void dragLibraryPart(QWidget* source, std::uint32_t handle);

}  // namespace talvo
