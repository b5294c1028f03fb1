#pragma once

#include <QString>

class Texts;

/// Older transmitter generations: their family names, where their own configuration program can
/// be downloaded, and the texts of the notice.
class OldHardware
{
  public:
    static constexpr const char* kDefaultDownloadBase = "https://download.kez.example";

    OldHardware();

    /// Sets the download site (scheme and host, e.g. "https://download.example.com"). Only an
    /// https address with a host is accepted; anything else keeps the current base and returns
    /// false.
    bool setDownloadBase(const QString& base);
    QString downloadBase() const { return m_base; }

    /// Family name of a code 1..7 ("alte VKT-LED " keeps its trailing blank); empty otherwise.
    static QString familyName(int code);
    /// Download path of a family ("/download/Setup_VKT-LED.exe"); empty when it has none.
    static QString downloadPath(int code);
    /// Full download address of a family, empty when the family has no path or is unknown.
    QString downloadAddress(int code) const;

    /// Text of the notice's Label1 for a family code, in the current language; a code
    /// outside 1..7 names no family.
    static QString noticeText(int code, const Texts& texts);
    /// The two MemoLog lines written when a family is identified.
    static QString logLineFamily(const QString& familyName);
    static QString logLineDownload(const QString& address);

  private:
    QString m_base;
};
