// What the editing windows share: closing inside or outside the main window's frame, field looks,
// the input rules of one-byte-per-character fields.
#pragma once

#include <QByteArray>
#include <QString>

class QLineEdit;
class QValidator;
class QObject;
class QWidget;

// A window in which the user may be typing an entry that is not stored yet.
class TPendingEntry {
public:
    virtual ~TPendingEntry() = default;
    // Stores the entry being typed, if there is one. False when it is refused: a message has said
    // why, and the entry stays for correction.
    virtual bool StorePendingEntry() = 0;
};

// Closes the window: the frame around it when the main window hosts it, otherwise the window.
void CloseChildWindow(QWidget* window);

// A read-only field takes the button-face colour; an editable one the window colour.
void SetFieldReadOnly(QLineEdit* field, bool readOnly);

// Accepts printable ASCII only: the image keeps these texts one byte per character.
QValidator* NewAsciiValidator(QObject* parent);

// The first `width` characters of `text` padded with spaces, one byte per character.
QByteArray PaddedBytes(const QString& text, int width);

// A message text from a caption: the "#10" and "#13" written into captions become line breaks.
QString CaptionMessage(const QString& caption);
