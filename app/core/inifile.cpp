// INI file access on top of SimpleIni, with the encoding and formatting the program's files need.
#define SI_NO_CONVERSION
#define SI_IMPLEMENTATION // Debian's SimpleIni compiles its definitions only where this is set
#include <SimpleIni.h>

#include "inifile.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

namespace {

bool IsValidUtf8(const QByteArray& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = utf8.decode(bytes); // the decoder works only when its result is taken
    return !utf8.hasError();
}

QString DecodeGb(const QByteArray& bytes) {
    QStringDecoder gb("GB18030");
    if (gb.isValid()) {
        return gb.decode(bytes);
    }
    return QString::fromLocal8Bit(bytes);
}

QByteArray EncodeGb(const QString& text) {
    QStringEncoder gb("GB18030");
    if (gb.isValid()) {
        return gb.encode(text);
    }
    return text.toLocal8Bit();
}

bool IsCommentOrBlank(const QByteArray& line) {
    const QByteArray t = line.trimmed();
    return t.isEmpty() || t.startsWith(';') || t.startsWith('#');
}

} // namespace

QString DecodeIniText(const QByteArray& bytes) {
    return IsValidUtf8(bytes) ? QString::fromUtf8(bytes) : DecodeGb(bytes);
}

struct IniFile::Data {
    CSimpleIniA Ini{false, false, false};
    bool Bom = false;
    bool Crlf = false;
    bool Gb = false;             // the file is not UTF-8: new values are written as GB18030
    QByteArray TrailingComments; // comments after the last entry, which SimpleIni would drop

    QByteArray Name(const QString& text) const { return Gb ? EncodeGb(text) : text.toUtf8(); }
};

IniFile::IniFile() : D(std::make_unique<Data>()) {
    D->Ini.SetSpaces(false);
}

IniFile::IniFile(const QString& path) : IniFile() {
    Load(path);
}

IniFile::~IniFile() = default;

void IniFile::Load(const QString& path) {
    FilePath = path;
    QFile file(path);
    Found = file.open(QIODevice::ReadOnly);
    LoadBytes(Found ? file.readAll() : QByteArray());
}

void IniFile::LoadBytes(const QByteArray& input) {
    QByteArray bytes = input;
    D->Ini.Reset();
    D->Bom = bytes.startsWith("\xEF\xBB\xBF");
    if (D->Bom) {
        bytes.remove(0, 3);
    }
    D->Crlf = bytes.contains("\r\n");
    D->Gb = !IsValidUtf8(bytes);
    // A NUL byte would end SimpleIni's parse early; nothing after it is kept anyway.
    const qsizetype nul = bytes.indexOf('\0');
    if (nul >= 0) {
        bytes.truncate(nul);
    }

    D->TrailingComments.clear();
    const QList<QByteArray> lines = bytes.split('\n');
    qsizetype firstTrailing = lines.size();
    while (firstTrailing > 0 && IsCommentOrBlank(lines[firstTrailing - 1])) {
        --firstTrailing;
    }
    bool hasEntry = false;
    for (qsizetype i = 0; i < firstTrailing && !hasEntry; ++i) {
        hasEntry = !IsCommentOrBlank(lines[i]);
    }
    if (hasEntry) {
        for (qsizetype i = firstTrailing; i < lines.size(); ++i) {
            QByteArray line = lines[i];
            if (line.endsWith('\r')) {
                line.chop(1);
            }
            if (!line.trimmed().isEmpty()) {
                D->TrailingComments += line + '\n';
            }
        }
    }
    D->Ini.LoadData(bytes.constData(), std::size_t(bytes.size()));
}

bool IniFile::HasKey(const QString& section, const QString& key) const {
    return D->Ini.GetValue(D->Name(section).constData(), D->Name(key).constData(), nullptr) != nullptr;
}

QString IniFile::ReadString(const QString& section, const QString& key, const QString& defaultValue) const {
    const char* raw = D->Ini.GetValue(D->Name(section).constData(), D->Name(key).constData(), nullptr);
    if (!raw) {
        return defaultValue;
    }
    QByteArray value(raw);
    // Windows' profile functions drop one pair of quotes around a value; files written there rely on it.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        value = value.mid(1, value.size() - 2);
    }
    return DecodeIniText(value);
}

void IniFile::WriteString(const QString& section, const QString& key, const QString& value) {
    D->Ini.SetValue(D->Name(section).constData(), D->Name(key).constData(), D->Name(value).constData());
}

QByteArray IniFile::ToBytes() const {
    std::string out;
    D->Ini.Save(out, false);
    QByteArray bytes = QByteArray::fromStdString(out);
    if (!D->TrailingComments.isEmpty() && !bytes.endsWith(D->TrailingComments)) {
        if (!bytes.isEmpty() && !bytes.endsWith('\n')) {
            bytes += '\n';
        }
        bytes += D->TrailingComments;
    }
    if (D->Crlf) {
        bytes.replace("\n", "\r\n");
    }
    if (D->Bom) {
        bytes.prepend("\xEF\xBB\xBF");
    }
    return bytes;
}

bool IniFile::Save(QString* error, const QString& path) const {
    const QString target = path.isEmpty() ? FilePath : path;
    QSaveFile file(target);
    const QByteArray bytes = ToBytes();
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (error) {
            *error = file.errorString();
        }
        return false;
    }
    return true;
}
