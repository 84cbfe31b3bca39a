#pragma once

#include <QString>

namespace bovalo
{

// The record files of one farm, in the order they are created when missing.
enum class FarmFile {
    Geburt14,
    Zugang14,
    Abgang14,
    Tod14,
    Schlachtung14,
    Bestand14,
    Nbs14,
    Vbs14,
    Ende14,
    LomSerie14,
    Gruppen14,
    Geburt15,
    Zugang15,
    Abgang15,
    Tod15,
    Schlachtung15,
};
inline constexpr int farmFileCount = 16;

// The bound file set of the current farm: every path the program reads or writes for it.
class FarmFiles
{
public:
    FarmFiles() = default;
    FarmFiles(QString appFolder, QString batchDir, int folderId);

    int folderId() const { return m_folderId; }
    QString appFolder() const { return m_appFolder; }
    QString dataFolder() const; // <app>/DATEN
    QString farmFolder() const; // <app>/DATEN/<folder id>, the id without leading zeros
    QString path(FarmFile file) const;
    // The copy a removal of records writes through, for the files records are removed from by
    // copying (the open messages and the groups); empty for the others.
    QString tempPath(FarmFile file) const;
    QString farmListPath() const;     // DATEN/BETRIEBE.DAT
    QString farmListTempPath() const; // DATEN/BETRIEBE.TMP
    QString setupPath() const;        // <app>/SETUP.DAT
    QString importFolder() const;     // <app>/Import
    QString adisFolder() const;       // <app>/ADIS
    QString batchIniPath() const;     // <batch dir>/HitBatch.ini

    static QString fileName(FarmFile file);
    static QString tempFileName(FarmFile file); // GEBURT.TMP for GEBURT14.DAT, ...; empty for none

private:
    QString m_appFolder;
    QString m_batchDir;
    int m_folderId = -1;
};

// Binds the farm's file set and creates what is missing: the farm folder, Import and ADIS, the
// sixteen record files (empty) and SETUP.DAT with its defaults. An existing file is never touched.
FarmFiles openFarmFiles(const QString &appFolder, const QString &batchDir, int folderId);

// Create a missing folder or empty file; failures are ignored here and show up when the file is used.
void ensureFolder(const QString &path);
void ensureFile(const QString &path);

} // namespace bovalo
