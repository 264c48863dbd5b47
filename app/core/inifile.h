// INI files as the settings and language files use them: case-insensitive names, edits in place.
#pragma once

#include <memory>

#include <QString>

// An INI file read into memory. Section and key names compare without regard to case. The file is
// decoded as a whole: as UTF-8 when all of it is valid UTF-8, with or without a byte-order mark,
// otherwise as GB18030 (files made on Chinese Windows systems are GBK); it is saved in the encoding
// it was read in. Saving changes only the keys written and keeps every other key, section and
// comment in its place, the file's line endings and its byte-order mark. A "[" line without its
// "]" starts no section: the keys after it stay in the section before. Such a line, and any other
// line that is no entry, is kept as it is. A section or key given twice is merged into its first
// place, the later value winning; the comments before the repeated one are not kept.
class IniFile {
public:
    IniFile();
    explicit IniFile(const QString& path);
    ~IniFile();
    IniFile(const IniFile&) = delete;
    IniFile& operator=(const IniFile&) = delete;

    // Settings and language files are a few kilobytes; anything larger is no such file.
    static constexpr qint64 MaxFileSize = qint64(4) << 20;

    // Replaces the content by the file's. A missing or unreadable file, one that is not a regular
    // file (a FIFO, a device) and one larger than MaxFileSize read as empty; the last is never
    // saved over, so that nothing in it is lost.
    void Load(const QString& path);
    void LoadBytes(const QByteArray& bytes);

    const QString& Path() const { return FilePath; }
    bool Exists() const { return Found; }

    bool HasKey(const QString& section, const QString& key) const;
    QString ReadString(const QString& section, const QString& key, const QString& defaultValue) const;
    // A line break in any of the three becomes a blank: an entry is one line. A value with blanks
    // at either end, or enclosed in quotes, is written in quotes, so that it reads back as it is.
    void WriteString(const QString& section, const QString& key, const QString& value);

    // The file as it would be saved.
    QByteArray ToBytes() const;
    // Writes the file to `path` (default: where it was loaded from) as WriteOutputFile does. On
    // failure the old file is intact and `error` tells why.
    bool Save(QString* error = nullptr, const QString& path = QString()) const;

private:
    struct Data;
    std::unique_ptr<Data> D;
    QString FilePath;
    bool Found = false;
    bool Oversized = false;
};

// Decodes the bytes of a whole settings or language file: UTF-8 when all of them are valid UTF-8,
// otherwise GB18030.
QString DecodeIniText(const QByteArray& bytes);
