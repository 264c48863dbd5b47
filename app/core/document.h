// The radio data being edited: the image with its model and band, its file, and the history of changes.
#pragma once

#include "model/state.h"

#include <functional>

#include <QObject>
#include <QString>

class QUndoStack;

// The one way the program changes the radio state. An edit changes bytes of the image in place; a
// replacement puts in a whole new state (New, Open, a completed read, a model change). Both are
// steps of the history, so that Undo and Redo reach every change; Modified follows the history's
// clean state, which a save sets. Views follow the signals.
class TDocument : public QObject {
    Q_OBJECT
public:
    // Governs `state`, which it does not own: the program's global state, or one of a test's or a
    // transfer's own.
    explicit TDocument(TRadioState& state, QObject* parent = nullptr);
    ~TDocument() override;

    const TRadioState& State() const { return Radio; }
    const TRadioImage& Image() const { return Radio.RadioImage; }
    // Path of the data file the data belong to; empty for data without a file.
    const QString& DataFileName() const { return FileName; }
    bool Modified() const { return Radio.Modified; }

    // An edit named `text` (shown after "Undo"): `change` works on a copy of the image and returns
    // false to refuse its input, which leaves everything as it was. The bytes it changed become one
    // step. Returns what `change` returned.
    bool Edit(const QString& text, const std::function<bool(TRadioImage& image)>& change);

    // How a replacement enters the history.
    enum class TReplace {
        Step,  // one step that Undo takes back (a completed read, a model change)
        Fresh, // the history starts anew and the data count as saved (New, Open)
    };
    // Puts in the image, the model, the band and NewPasswordSet of `state`, and `fileName`.
    void Replace(const QString& text, const TRadioState& state, const QString& fileName, TReplace how);

    // Bytes that are not the user's data: the write's model bytes and time stamp, the password
    // window's texts. No step, and Modified and the clean state stay as they are.
    void Stamp(const std::function<void(TRadioImage& image)>& change);

    // The data have been saved to `fileName`: it becomes the data file, and the present step the
    // clean one.
    void MarkSaved(const QString& fileName);
    // The data no longer belong to their file (Save As cancelled, a failed open): no file name.
    void ForgetFileName();

    // Forgets the history and the file name, keeping the state: a new start.
    void Reset();

    QUndoStack& History() const { return *Stack; }

signals:
    // Image offsets first..last (inclusive) may hold other bytes: an edit, its undo or redo, a stamp.
    void ImageChanged(int first, int last);
    // Everything may be new: image, model, band. Views reload.
    void Replaced();
    void DataFileNameChanged(const QString& fileName);
    void ModifiedChanged(bool modified);

private:
    friend class TEditStep;
    friend class TReplaceStep;
    void ApplyBytes(const QList<QPair<int, QByteArray>>& runs);
    void ApplyState(const TRadioState& state, const QString& fileName);
    void SetFileName(const QString& fileName);
    void FollowClean();

    TRadioState& Radio;
    QString FileName;
    QUndoStack* Stack;
};
