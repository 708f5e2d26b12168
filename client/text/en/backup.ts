// Backups to USB, automatic copies and restoring.
export const backup = {
  backupTab: 'Backup',
  versionLabel: 'Version {v}',
  backupUsbTitle: 'Back up to USB or a folder',
  backupUsbText:
    'Copies the books of this organisation and the users of this PC into a folder you choose – best a USB stick that is kept away from the PC.',
  autoTitle: 'Automatic backups',
  autoText:
    'Each time Nivakha closes, it keeps a copy on this PC. The newest 30 copies of each organisation are kept.',
  phAutoNotAdmin: 'Only an Admin can see the automatic backups.',
  autoNone: 'No automatic backups yet.',
  backupFolderUse: 'Automatic backups use {size} on this PC (limit {limit}).',
  backupOldName: 'older name',
  backupOldNameTip:
    'Made before this organisation had its backup key; recognised by its number and short name.',
  colWhen: 'When',
  colFile: 'File',
  colSize: 'Size',
  restoreTitle: 'Restore from a backup',
  restoreText:
    'Brings the books back as they were when the backup was made. Nivakha first keeps a safety copy of the current data, then restarts.',
  restoreFromFile: 'Choose a backup file…',
  restoreThis: 'Restore this backup',
  restoreConfirmTitle: 'Restore this backup?',
  restoreConfirmText:
    'Everything entered after this backup was made will be replaced. The current data is kept as a safety copy first, and Nivakha restarts.',
  restoreFile: 'File: {file}',
  restoreYears: 'Years: {years}',
  restoreCounts: 'Entries: {vouchers} · Users: {users}',
  restoreWithSystem: 'The books and the users',
  restoreWithSystemHint:
    'Also brings back the users, PINs and settings of this PC as they were in the backup.',
  restoreWhat: 'What to bring back',
  restoreBooksKeepUsers: 'The books only',
  restoreBooksKeepUsersHint: 'The users, PINs and settings of this PC stay as they are now.',
  restoreRefusedTitle: 'This backup cannot be restored',
  restoreFailedText: 'The backup could not be read or brought back. (Details: {error})',
  restoreBooksOnly:
    'Only the books are brought back; the users, PINs and settings of this PC stay as they are.',
  restoring: 'Restoring…',
  restoreDone: 'Data restored from {from}',
  eNotABackup: 'This file is not a backup of these accounts.',
  eNewerVersion: 'This backup comes from a newer version of the app – update the app first.',
  backupManagersOnly: 'Only an Admin can take and restore backups.',
  backupProgress: 'Backing up {name} ({n} of {total})…',
  closingTitle: 'Closing Nivakha',
  closingWait: 'Finishing the work under way – please wait.',
  closingCopies: 'Making the automatic backup of {name} ({n} of {total})…',
};
