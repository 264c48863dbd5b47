// Key filters of the frequency and tone entries, and the "entry finished" watch of a text box.
#pragma once

#include <functional>

#include <QObject>
#include <QString>

class QWidget;

// Lets only the characters of a frequency (digits and the decimal separator) or of a tone text
// (also D, I and N in either case) into a line edit. A typed "," or "." becomes the locale's
// decimal separator. Keys that type nothing (arrows, Delete, Enter) and shortcuts pass.
class TKeyFilter : public QObject {
public:
    enum Kind { Frequency, Tone };
    TKeyFilter(Kind kind, QObject* parent);

    // Whether a typed character passes the filter (after the separator replacement).
    static bool Accepts(Kind kind, QChar c);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Kind FilterKind;
};

// Calls `finished` when the user ends an entry in a line edit or an editable combo box: Enter, or
// the focus leaving the box for another control of the window, the latter only when the text
// differs from the one last taken (Reset). Enter always counts when `enterAlways` is set.
// `finished` returns false when it refuses the entry, which then stays pending.
class TEntryWatch : public QObject {
public:
    TEntryWatch(QWidget* edit, std::function<bool()> finished, bool enterAlways);
    // The current text counts as taken: leaving the box without a change reports nothing.
    void Reset();
    // The text differs from the one last taken.
    bool Pending() const { return Text() != Taken; }
    // Ends a pending entry as leaving the box would; true when there was none or it was taken.
    bool FinishPending();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool Finish();
    QString Text() const;

    QWidget* Edit;
    std::function<bool()> Finished;
    bool EnterAlways;
    QString Taken;
};
