// The texts of the transfer messages.
#include "host.h"

#include "app/core/language.h"

QString LinkMessageText(const TLanguage& texts, TLinkMessage message) {
    switch (message) {
    case TLinkMessage::LPortError:
        return texts.LPortError;
    case TLinkMessage::ComError:
        return texts.ComError;
    case TLinkMessage::ModError:
        return texts.ModError;
    case TLinkMessage::Modforce:
        return texts.Modforce;
    case TLinkMessage::ReadOk:
        return texts.ReadOk;
    case TLinkMessage::WriteOk:
        return texts.WriteOk;
    }
    return {};
}
