// The installed prompter and the console fallback.
#include "prompter.h"

#include <cstdio>

namespace {
// Current is never null: it starts at the console prompter, and SetPrompter puts that back for a
// null argument, so Prompter() always has one to return.
TConsolePrompter ConsolePrompter;
TPrompter* Current = &ConsolePrompter;
} // namespace

Msg::Button TConsolePrompter::MessageBox(const QString& caption, const QString& text, Msg::Kind kind) {
    std::fprintf(stderr, "%s: %s\n", qUtf8Printable(caption), qUtf8Printable(text));
    // A question answered without a user is declined: No for Yes/No and Cancel for Retry/Cancel,
    // while information gets Ok.
    if (kind == Msg::YesNo) {
        return Msg::No;
    }
    if (kind == Msg::RetryCancel) {
        return Msg::Cancel;
    }
    return Msg::Ok;
}

void TConsolePrompter::ErrorMessage(const QString& text) {
    std::fprintf(stderr, "%s\n", qUtf8Printable(text));
}

QString TConsolePrompter::OpenFileName(const QString&) {
    return {};
}

QString TConsolePrompter::SaveFileName(const QString&) {
    return {};
}

TPrompter* SetPrompter(TPrompter* prompter) {
    TPrompter* previous = Current;
    Current = prompter ? prompter : &ConsolePrompter;
    return previous;
}

TPrompter& Prompter() {
    return *Current;
}
