// The zip archive built in memory, read back with libzip: every entry whole, deflated, named in
// UTF-8 and dated with the time given.

#include "base/zip_archive.h"
#include "support/zip_entries.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <zip.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

struct ArchiveClose
{
    void operator()(zip_t* archive) const { zip_discard(archive); }
};

/// What libzip says about each entry of an archive, in archive order.
struct EntryFacts
{
    std::string name; ///< as the zip specification reads it: CP 437 unless flagged UTF-8
    zip_uint16_t method = 0;
    zip_uint64_t size = 0;
    zip_uint64_t compressedSize = 0;
    time_t mtime = 0;
};

std::vector<EntryFacts> factsOf(const QByteArray& bytes)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(
        bytes.constData(), static_cast<zip_uint64_t>(bytes.size()), 0, &error);
    std::unique_ptr<zip_t, ArchiveClose> archive(
        source ? zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error) : nullptr);
    zip_error_fini(&error);
    if (!archive) {
        zip_source_free(source);
        ADD_FAILURE() << "not a zip archive libzip can open";
        return {};
    }
    std::vector<EntryFacts> facts;
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive.get(), 0); ++i) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(archive.get(), static_cast<zip_uint64_t>(i), ZIP_FL_ENC_STRICT, &stat) !=
            0) {
            ADD_FAILURE() << "no facts for entry " << i;
            continue;
        }
        facts.push_back({stat.name, stat.comp_method, stat.size, stat.comp_size, stat.mtime});
    }
    return facts;
}

/// Log lines as a bundle holds them: long and alike, so deflating them saves most of it.
QByteArray logText()
{
    QByteArray text;
    for (int i = 0; i < 500; ++i)
        text += "12:00:0" + QByteArray::number(i % 10) + " Recv.: 42 22 01 09 21 4D 00 00\n";
    return text;
}

} // namespace

TEST(ZipArchive, EveryEntryIsDeflatedNamedInUtf8AndDatedAsGiven)
{
    // Far from the time of any test run, and an even second: the archive keeps times to two
    // seconds.
    const QDateTime time(QDate(1999, 5, 17), QTime(12, 34, 56));
    const std::vector<ZipEntry> entries = {
        {QStringLiteral("summary.txt"), logText()},
        {QString::fromUtf8("log/Übersicht µS.txt"), logText() + "end\n"},
        {QStringLiteral("empty.txt"), {}},
    };
    QString error;
    const std::optional<QByteArray> bytes = BuildZipArchive(entries, time, &error);
    ASSERT_TRUE(bytes) << error.toStdString();

    const std::vector<EntryFacts> facts = factsOf(*bytes);
    ASSERT_EQ(facts.size(), entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const ZipEntry& entry = entries[i];
        SCOPED_TRACE(entry.name.toStdString());
        EXPECT_EQ(facts[i].name, entry.name.toStdString());
        EXPECT_EQ(facts[i].size, static_cast<zip_uint64_t>(entry.bytes.size()));
        EXPECT_EQ(facts[i].mtime, static_cast<time_t>(time.toSecsSinceEpoch()))
            << "dated " << QDateTime::fromSecsSinceEpoch(facts[i].mtime).toString().toStdString();
        if (entry.bytes.isEmpty())
            continue;
        EXPECT_EQ(facts[i].method, ZIP_CM_DEFLATE);
        EXPECT_LT(facts[i].compressedSize, facts[i].size / 4);
    }

    // Read back whole, checksums included.
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("bundle.zip")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(*bytes);
    file.close();
    const auto read = ReadZipEntries(file.fileName());
    ASSERT_TRUE(read);
    ASSERT_EQ(read->size(), static_cast<qsizetype>(entries.size()));
    for (const ZipEntry& entry : entries)
        EXPECT_TRUE(read->value(entry.name) == entry.bytes) << entry.name.toStdString();
}

TEST(ZipArchive, ProgressRisesToTheEnd)
{
    std::vector<ZipEntry> entries;
    for (int i = 0; i < 20; ++i)
        entries.push_back({QStringLiteral("log/%1.txt").arg(i), logText()});
    std::vector<double> told;
    QString error;
    ASSERT_TRUE(BuildZipArchive(entries, QDateTime::currentDateTime(), &error,
                                [&told](double done) { told.push_back(done); }))
        << error.toStdString();
    ASSERT_GE(told.size(), 2u);
    EXPECT_TRUE(std::is_sorted(told.begin(), told.end()));
    EXPECT_GE(told.front(), 0.0);
    EXPECT_DOUBLE_EQ(told.back(), 1.0);
}

// Two entries of one name cannot both be kept: nothing is built, and the library says why.
TEST(ZipArchive, AnEntryThatCannotBeAddedGivesNoArchiveAndTheReason)
{
    const std::vector<ZipEntry> entries = {{QStringLiteral("frames.txt"), "a\n"},
                                           {QStringLiteral("frames.txt"), "b\n"}};
    QString error;
    EXPECT_FALSE(BuildZipArchive(entries, QDateTime::currentDateTime(), &error));
    EXPECT_EQ(error.toStdString(), "File already exists");
}
