// INI files as the settings and language files use them: case-insensitive names, edits in place.
#pragma once

#include <memory>

#include <QString>

// An INI file read into memory. Section and key names compare without regard to case. Values
// are read as UTF-8 when they are valid UTF-8, otherwise as GB18030 (files made on Chinese
// Windows systems are GBK). Saving changes only the keys written and keeps every other key,
// section and comment in its place, the file's line endings and its byte-order mark.
class IniFile {
public:
    IniFile();
    explicit IniFile(const QString& path);
    ~IniFile();
    IniFile(const IniFile&) = delete;
    IniFile& operator=(const IniFile&) = delete;

    // Replaces the content by the file's; a missing or unreadable file reads as empty.
    void Load(const QString& path);
    void LoadBytes(const QByteArray& bytes);

    const QString& Path() const { return FilePath; }
    bool Exists() const { return Found; }

    bool HasKey(const QString& section, const QString& key) const;
    QString ReadString(const QString& section, const QString& key, const QString& defaultValue) const;
    void WriteString(const QString& section, const QString& key, const QString& value);

    // The file as it would be saved.
    QByteArray ToBytes() const;
    // Writes the file atomically to `path` (default: where it was loaded from). On failure the
    // old file is intact and `error` tells why.
    bool Save(QString* error = nullptr, const QString& path = QString()) const;

private:
    struct Data;
    std::unique_ptr<Data> D;
    QString FilePath;
    bool Found = false;
};

// Decodes bytes from a settings or language file: UTF-8 when valid, otherwise GB18030.
QString DecodeIniText(const QByteArray& bytes);
