#pragma once

#include "calibration/platinum_sensor.h"
#include "calibration/pure_water.h"
#include "calibration/standard_solution.h"

#include <QList>
#include <QString>

#include <optional>

class Texts;

/// The facts from standards the calibration works with, each from its data file in the
/// shipped folder "standards" (solutions.json, usp645.json, iec60751.json). The files are read
/// like every other outside file: as regular files within the size limit, checked field by
/// field; a file that breaks a rule is refused with the reason, never half used.
namespace ReferenceData {

inline constexpr char kFolderName[] = "standards";
/// Limits on what a data file may hold: far above the shipped files.
inline constexpr int kMaxSolutions = 200;
inline constexpr int kMaxRows = 100;
inline constexpr int kMaxTextLength = 1000;

/// The shipped folder: the first "standards" among the program's data folders; empty when
/// none is found.
QString ShippedFolder();
/// The technician's own standards: <user data folder>/standards/own-solutions.json.
QString OwnSolutionsPath();

/// The solutions of a file; the reason in `error` (in the language of `texts`) otherwise.
/// `own` marks them as the technician's.
std::optional<QList<StandardSolution>> LoadSolutions(const QString& path, bool own, QString* error,
                                                     const Texts* texts = nullptr);
std::optional<UspStage1Limits> LoadUspLimits(const QString& path, QString* error,
                                             const Texts* texts = nullptr);
std::optional<PlatinumSensor> LoadPlatinumSensor(const QString& path, QString* error,
                                                 const Texts* texts = nullptr);

/// The three files of `folder`.
std::optional<QList<StandardSolution>> LoadShippedSolutions(const QString& folder, QString* error,
                                                            const Texts* texts = nullptr);
std::optional<UspStage1Limits> LoadShippedUspLimits(const QString& folder, QString* error,
                                                    const Texts* texts = nullptr);
std::optional<PlatinumSensor> LoadShippedPlatinumSensor(const QString& folder, QString* error,
                                                        const Texts* texts = nullptr);

/// The technician's own standards as the file keeps them. False with the reason otherwise;
/// the file is replaced as a whole or left as it was.
bool SaveOwnSolutions(const QString& path, const QList<StandardSolution>& solutions, QString* error,
                      const Texts* texts = nullptr);

/// The solution of that id (case ignored), nullptr when there is none.
const StandardSolution* FindSolution(const QList<StandardSolution>& solutions, const QString& id);

/// Whether `id` may name a standard: 1 to 40 letters, digits, ".", "_" and "-".
bool IsValidId(const QString& id);

} // namespace ReferenceData
