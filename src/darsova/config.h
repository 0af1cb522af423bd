#pragma once
// Where things are: the read-only resource folder beside the executable, the per-user data folder
// with its fixed subfolders, the database file and URL. Every call computes its path anew, so a
// change of DARSOVA_DATA_DIR takes effect at the next call.
#include <QString>

namespace darsova::config {

inline constexpr const char* APP_NAME = "Darsova";
inline constexpr const char* APP_VERSION = "1.1.0";
inline constexpr const char* DEFAULT_CURRENCY = "MAD";
// The one form of a date on screens and in documents, exports and messages (date_text.h).
inline constexpr const char* DATE_FORMAT = "dd/MM/yyyy";

inline constexpr const char* SUBFOLDERS[] = {"attachments", "backups", "logs", "exports"};

// The folder "darsova" beside the executable. On this platform a file and a folder cannot share
// the name of the executable, so when there is no such folder the one beside the executable's own
// folder is used (bin/darsova with darsova/ next to bin/). Creates nothing.
QString resource_dir();
// The data folder, absolute: a relative DARSOVA_DATA_DIR is read against the working directory
// the program started in. Creates it and its four subfolders when missing; throws
// std::runtime_error when a folder cannot be created.
QString data_dir();
QString database_path();
// "sqlite:///" followed by the database path with forward slashes.
QString database_url();
// The path part of a database URL.
QString path_from_url(const QString& url);

// The per-user local application data folder: LOCALAPPDATA when set, else the XDG data home.
QString local_app_data();

}  // namespace darsova::config
