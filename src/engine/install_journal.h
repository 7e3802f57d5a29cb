// The recovery journal on disk: kept open by the installation in progress,
// written and flushed before each file of the program folder is touched, and
// read by the next start of the setup when the run that wrote it died.
#pragma once

#include "foundation/portable/setup_string.h"
#include "foundation/portable/win32_failure.h"

/// "<local application data>\Korvane Setup\recovery.txt"; empty when that folder cannot be found or the path is
/// too long (a shared folder is never taken instead).
SetupString RecoveryJournalPath();

/// The name of the mutex that exists while a setup of this user writes its journal: a later start that does not
/// find it knows that the journal's writer is gone, whoever else holds the file.
SetupString JournalWriterSignName();

/// Starts the journal of an installation attempt; a failure when it cannot be written, or when a journal that
/// was not acted upon is in its place (ERROR_FILE_EXISTS: it is kept). The file stays open without write or
/// delete sharing until the attempt ends.
Win32Failure BeginInstallJournal(const char* tempFolder, const char* installFolder);
/// How far a line must have gone when it is appended.
enum class JournalWrite {
    Flushed,  ///< on the disk: the line, and every line before it
    Cached,   ///< handed to the system: it outlives the process, not a power cut before the next flush
};
/// Appends a line (flushed to disk unless asked otherwise); a failure when that fails (none when no journal is
/// open).
Win32Failure AppendToInstallJournal(const SetupString& line, JournalWrite write = JournalWrite::Flushed);
/// Before a rollback: a journal whose files were marked final says so no longer ("rollback" appended, or, when that
/// cannot be written, the journal cut back to before its "final" line). False when neither worked: the journal
/// still says the files are final, and a start that read it would delete backups not yet put back.
bool WithdrawFinalMark();
/// The message of a step that could not write the journal: nothing may be touched without it.
SetupString JournalFailureMessage(const Win32Failure& failure);
/// Closes the journal and keeps the file, as the end of the process would.
void CloseInstallJournal();
/// Closes the journal and deletes it: the program folder is consistent again.
void DiscardInstallJournal();

/// Puts right what a dead installation left behind, as recorded in a journal that no running setup writes:
/// its previous files copied back and its new files deleted (or, once its files were final, only its
/// backups deleted), then its backups, its temporary folder and the journal removed. Only a journal that names
/// this setup's own places is acted upon (see JournalPlaces; `tempOption` is the "/temp" folder, `chosenProgram`
/// the program folder being installed, either may be null); any other is kept under another name and reported.
/// Returns false when there was nothing to do; `report` receives the message for the user (empty when none is due).
bool RecoverInterruptedInstallation(SetupString& report, const char* tempOption, const char* chosenProgram);
