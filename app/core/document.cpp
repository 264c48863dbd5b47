// The document: edits, replacements and stamps of the radio state, with undo and redo.
#include "document.h"

#include <QUndoCommand>
#include <QUndoStack>

namespace {

// The bytes where two images differ, as runs of (offset, bytes of `image`).
using TRuns = QList<QPair<int, QByteArray>>;

// Walks both images once; each maximal run of differing bytes becomes one entry in each list, with
// the same offset and length, so oldRuns and newRuns line up pair by pair. Example: images
// differing at offsets 3, 4 and 9 give runs (3, two bytes) and (9, one byte). Identical images add
// nothing. The lists are appended to, not cleared.
void DiffRuns(const TRadioImage& before, const TRadioImage& after, TRuns& oldRuns, TRuns& newRuns) {
    int i = 0;
    while (i < ImageSize) {
        if (before[std::size_t(i)] == after[std::size_t(i)]) {
            ++i;
            continue;
        }
        const int start = i;
        while (i < ImageSize && before[std::size_t(i)] != after[std::size_t(i)]) {
            ++i;
        }
        oldRuns.append({start, QByteArray(reinterpret_cast<const char*>(before.data()) + start, i - start)});
        newRuns.append({start, QByteArray(reinterpret_cast<const char*>(after.data()) + start, i - start)});
    }
}

} // namespace

// An edit: only the bytes it changed, so that undoing it leaves stamps made since alone.
class TEditStep : public QUndoCommand {
public:
    // The step holds only byte runs, not whole images: undo writes back the old bytes at those
    // offsets, so bytes outside the runs keep whatever a later stamp put there.
    TEditStep(TDocument& document, const QString& text, TRuns before, TRuns after)
        : QUndoCommand(text), Document(document), Before(std::move(before)), After(std::move(after)) {}
    void undo() override { Document.ApplyBytes(Before); }
    void redo() override { Document.ApplyBytes(After); }

private:
    TDocument& Document;
    TRuns Before;
    TRuns After;
};

// A replacement: the whole state before and after, with the file name.
class TReplaceStep : public QUndoCommand {
public:
    // Before and BeforeFile are read from the document here, before push runs redo, so they hold
    // the state that the replacement takes away.
    TReplaceStep(TDocument& document, const QString& text, const TRadioState& after, const QString& afterFile)
        : QUndoCommand(text), Document(document), Before(document.State()),
          BeforeFile(document.DataFileName()), After(after), AfterFile(afterFile) {}
    void undo() override { Document.ApplyState(Before, BeforeFile); }
    void redo() override { Document.ApplyState(After, AfterFile); }

private:
    TDocument& Document;
    TRadioState Before;
    QString BeforeFile;
    TRadioState After;
    QString AfterFile;
};

TDocument::TDocument(TRadioState& state, QObject* parent)
    : QObject(parent), Radio(state), Stack(new QUndoStack(this)) {
    connect(Stack, &QUndoStack::cleanChanged, this, &TDocument::FollowClean);
}

TDocument::~TDocument() = default;

// The change works on a copy, so a refusal leaves the image untouched. An accepted change that
// alters no byte pushes no step but still returns true. Push runs redo at once, and that is what
// writes the new bytes into the image.
bool TDocument::Edit(const QString& text, const std::function<bool(TRadioImage&)>& change) {
    TRadioImage changed = Radio.RadioImage;
    if (!change(changed)) {
        return false;
    }
    TRuns before;
    TRuns after;
    DiffRuns(Radio.RadioImage, changed, before, after);
    if (!after.isEmpty()) {
        Stack->push(new TEditStep(*this, text, std::move(before), std::move(after)));
    }
    return true;
}

void TDocument::Replace(const QString& text, const TRadioState& state, const QString& fileName,
                        TReplace how) {
    if (how == TReplace::Step) {
        Stack->push(new TReplaceStep(*this, text, state, fileName));
        return;
    }
    // Fresh: the stack is cleared first, so this replacement cannot be undone. Calling FollowClean
    // directly brings Modified in line even when the clean state did not change and no
    // cleanChanged signal came.
    Stack->clear();
    ApplyState(state, fileName);
    Stack->setClean();
    FollowClean();
}

// The differing runs go straight into the image with no step, so the history and its clean index
// stay as they are. Undoing an earlier edit later writes only that edit's runs.
void TDocument::Stamp(const std::function<void(TRadioImage&)>& change) {
    TRadioImage changed = Radio.RadioImage;
    change(changed);
    TRuns before;
    TRuns after;
    DiffRuns(Radio.RadioImage, changed, before, after);
    if (!after.isEmpty()) {
        ApplyBytes(after);
    }
}

void TDocument::MarkSaved(const QString& fileName) {
    SetFileName(fileName);
    Stack->setClean();
    FollowClean();
}

void TDocument::ForgetFileName() {
    SetFileName(QString());
}

void TDocument::Reset() {
    Stack->clear();
    Stack->setClean();
    SetFileName(QString());
    FollowClean();
}

// Copies each run into the image and reports one span, from the lowest offset to the highest last
// byte. Example: runs at 3 (two bytes) and 9 (one byte) give ImageChanged(3, 9). An empty list
// emits nothing, because last stays -1, below first.
void TDocument::ApplyBytes(const TRuns& runs) {
    int first = ImageSize;
    int last = -1;
    for (const auto& [offset, bytes] : runs) {
        std::copy(bytes.begin(), bytes.end(), Radio.RadioImage.begin() + offset);
        first = std::min(first, offset);
        last = std::max(last, offset + int(bytes.size()) - 1);
    }
    if (last >= first) {
        emit ImageChanged(first, last);
    }
}

// Modified is carried across the assignment because it follows the history's clean state, not the
// state being put in; in this class only FollowClean sets it.
void TDocument::ApplyState(const TRadioState& state, const QString& fileName) {
    const bool modified = Radio.Modified;
    Radio = state;
    Radio.Modified = modified;
    SetFileName(fileName);
    emit Replaced();
}

// Emits only on a real change, so setting the same name twice signals once.
void TDocument::SetFileName(const QString& fileName) {
    if (FileName != fileName) {
        FileName = fileName;
        emit DataFileNameChanged(FileName);
    }
}

// Runs on cleanChanged and also directly after clear and setClean. It updates Modified and emits
// ModifiedChanged only when the value really changes.
void TDocument::FollowClean() {
    const bool modified = !Stack->isClean();
    if (Radio.Modified != modified) {
        Radio.Modified = modified;
        emit ModifiedChanged(modified);
    }
}
