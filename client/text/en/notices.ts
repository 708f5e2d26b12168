// Titles and texts of the attention list and its notice actions.
export const notices = {
  ntTbOff: 'The trial balance of {year} does not tally',
  ntTbOffText:
    '{year} is out by {amount} – check the opening balances with the auditor (Reports → Trial balance).',
  ntOutsideYear: 'Entries dated outside {year}',
  ntOutsideYearText:
    '{n} entries are dated outside {year} – an Admin or Manager can correct them in the Day Book.',
  ntCashNegative: 'Cash went below zero',
  ntCashNegativeText:
    'Cash went below zero on {date} – an entry may be on the wrong date or missing; see Day Book → Cash transactions.',
  ntBackupNone: 'No backup taken yet',
  ntBackupOld: 'The last backup is {n} days old',
  ntBackupText: 'Back up to a USB stick (Settings → Backup), so that the books survive if this PC fails.',
  ntBackupFolderLarge: 'Automatic backups are over {limit}',
  ntBackupFolderLargeText:
    'They use {size} on this PC. Each organisation keeps its newest 30 copies. Check the free space on this PC, and keep backing up to USB.',
  ntNoRecoveryCode: 'No recovery code yet',
  ntNoRecoveryCodeText:
    'If every Admin forgets the PIN, only a recovery code lets them back in. An Admin can make one in Settings → Users.',
  ntYearStillOpen: '{year} is still open',
  ntYearStillOpenText:
    'It ended on {date} – after the audit, an Admin or Manager can close it in Year-End Closing.',
  ntUserWaiting: '{name} has to wait to sign in',
  ntUserWaitingText: 'Too many wrong PINs were typed. An Admin can end the wait on the Users page.',
  ntWrongPinTries: '{n} wrong PIN tries for {name}',
  ntWrongPinTriesOne: '1 wrong PIN try for {name}',
  ntWrongPinTriesText: 'In the last {days} days. If it was not {name}, tell an Admin.',
  ntTemporaryPin: '{name} still has a temporary PIN',
  ntTemporaryPinText: '{name} must choose a new PIN at the next sign-in.',
  ntContactsNone: 'No contact persons yet',
  ntContactsNoneText:
    'Add the trustees, office-bearers and staff with their phone numbers, so that everyone can reach them.',
  nAddContacts: 'Add contacts',
  nDontRemind: "Don't remind me",
};
