// Help topics of the screens and cards.
export const help = {
  helpPageHomeTitle: 'Dashboard',
  helpPageHomeBody:
    'The Dashboard shows where this organisation stands in the year chosen at the top. Cancelled entries never count in its figures.\n\n' +
    '• Quick actions start a receipt, a payment, a new account, the Day Book or a backup.\n' +
    '• Today shows what came in and went out today, and the cash in hand at the end of the day.\n' +
    '• Cash and banks shows the money in hand, in the banks and in FDs.\n' +
    "• This year shows the year's income, expenses and surplus or deficit.\n" +
    '• The chart and the lists show the months, the largest heads and the latest entries.\n\n' +
    'The bell at the top lists what needs attention, such as a missing backup.',
  helpPageEntryTitle: 'New Journal Entry',
  helpPageEntryBody:
    'Enter receipts, payments and transfers one after another. You never type debit and credit yourself: choose the type and the account, and Nivakha makes the two lines.\n\n' +
    '• Receipt: money received – choose what it was received for (for example Donations) and whether it came in cash or into a bank.\n' +
    '• Payment: money paid – choose what it was paid for and whether it went out of cash or a bank.\n' +
    '• Transfer: money moved from one account to another, for example from one bank to another.\n\n' +
    'Press Enter to go to the next field and Ctrl+S to save. After saving, the form is ready for the next entry with the same date and mode.',
  helpPageEntryExample:
    'A donation of ₹5,000 received in cash: choose Receipt, Cash, account 101 Donations and amount 5000. The entry debits Cash in hand (1999) and credits Donations with ₹5,000.',
  helpPageEntryWho: 'Admin, Manager and Data entry',
  helpPageDayTitle: 'Day Book',
  helpPageDayBody:
    'The Day Book lists the entries of the year month by month. Choose a tab for all entries, the cash book, the bank book or the transfers, and a month or the whole year. Search finds entries by amount, voucher number, account code or name, or narration.\n\n' +
    'Click an entry to open it for correction.',
  helpPageDayAllTitle: 'All entries',
  helpPageDayAllBody:
    'Every entry with its debit and credit accounts, and the cash in hand and the bank balance after it. Receipts show with +, payments with −.',
  helpPageDayCashTitle: 'Cash transactions',
  helpPageDayCashBody:
    'The cash book: every entry that moves cash, with money in, money out and the running cash balance. A balance below zero means an entry is missing or has the wrong date.',
  helpPageDayBankTitle: 'Bank transactions',
  helpPageDayBankBody:
    "The bank book of one bank or of all banks together, with the running balance. Compare it with the bank's passbook or statement.",
  helpPageDayTransferTitle: 'Transfers',
  helpPageDayTransferBody:
    'Entries that move money from one account to another, for example between two banks or into an FD.',
  helpPageDayWho: 'Everyone can view and print. An Admin or Manager can correct or cancel an entry.',
  helpPageLedgerTitle: 'Ledgers',
  helpPageLedgerBody:
    'A ledger shows every entry of one account in a period, with the running balance on the debit or credit side. Choose the account and the From and To dates, or Whole year. Cancelled entries never show here.\n\n' +
    'The first line is the opening balance on the From date; the last lines give the totals and the closing balance.',
  helpPageLedgerExample:
    "The ledger of 101 Donations for May starts with the year's opening balance plus all April donations; each receipt in May then adds to the credit side.",
  helpPageStmtTitle: 'Reports',
  helpPageStmtBody:
    'The statements of the year, worked out from every entry of the whole year – what the auditor needs at the year end, and the forms a public trust files. Print each one, save it as a PDF, or export it as CSV for a spreadsheet.',
  helpPageStmtIeTitle: 'Income & expenditure',
  helpPageStmtIeBody:
    'Income on the right, expenditure on the left. The difference is the surplus (when income is more) or the deficit (when expenses are more); both sides then show the same total.',
  helpPageStmtBsTitle: 'Balance sheet',
  helpPageStmtBsBody:
    "What the organisation owns (assets) and what it holds for others or owes (funds and liabilities). The year's surplus or deficit is added to the general fund 505. Both sides must be equal; if not, check the opening balances with the auditor.",
  helpPageStmtTbTitle: 'Trial balance',
  helpPageStmtTbBody:
    'Every account with a balance, on its debit or credit side. The two totals must be equal; a difference means the opening balances do not tally.',
  helpPageStmtS8Title: 'Schedule VIII',
  helpPageStmtS8Body:
    "The balance sheet in the form a public trust files with the Charity Commissioner: funds and liabilities on the left, property and assets on the right, each account on its line of the schedule. Its totals are the Balance sheet's; the line of the Income and Expenditure Account holds the general fund 505 with the year's surplus added or its deficit taken off.",
  helpPageStmtS9Title: 'Schedule IX',
  helpPageStmtS9Body:
    'The income and expenditure account in the prescribed form: expenditure on the left, income on the right, each account on its line. The surplus or deficit carried over to the balance sheet is the one of Income & expenditure.',
  helpPageStmtRpTitle: 'Receipts & payments',
  helpPageStmtRpBody:
    "What came into cash and bank in the year and what went out, by the account on the other side: the opening cash and bank balances, the receipts, the payments and the closing balances, which are the cash book's and the bank books'. A move between cash and bank is neither a receipt nor a payment; a cancelled entry counts nowhere.",
  helpPageStmtSchMapTitle: 'Schedule lines',
  helpPageStmtSchMapBody:
    'The line of Schedule VIII or IX each account stands on. An account starts on the usual line of its group and code; choose another where it fits better, and the schedules follow at once. Only those who may manage accounts see this table.',
  helpPageAccTitle: 'Chart of Accounts',
  helpPageAccBody:
    'All accounts of the organisation with their type and their opening and closing balances in the year. The code decides the type: for example 101–199 income, 201–299 expenses, 301–339 bank.\n\n' +
    '• New account adds an account; its type fills in from the code.\n' +
    '• The opening balance is the balance at the start of the year. It is typed for the first year only; later years get it by closing the year before.\n' +
    '• An account with entries cannot be deleted, only deactivated: it leaves the lists but keeps its history.\n' +
    '• Cash in hand (1999) and the general fund (505) are needed by the books and always stay.',
  helpPageAccWho: 'An Admin or Manager can add and change accounts. Everyone can view them.',
  helpPageYearTitle: 'Year-End Closing',
  helpPageYearBody:
    "After the audit, close the year. Closing locks its entries and carries the closing balances of bank, cash, assets, funds and liabilities into the next year's opening balances. The surplus or deficit goes into the general fund 505, and income and expense accounts start again at 0.\n\n" +
    'The year can be closed only when every check is green: the trial balance tallies, every entry lies inside the year, and a backup was taken today. A closed year can be reopened with a reason, corrected and closed again.\n\n' +
    'To enter older books, add the year before the earliest one.\n\n' +
    'The audit pack writes every report of the year as PDF and CSV into a folder of its own for the auditor, with a manifest to check the files against.',
  helpPageYearWho: 'Admin and Manager',
  helpPageSetTitle: 'Organisation settings',
  helpPageSetBody: 'The settings of the open organisation. Which tabs you see depends on your role.',
  helpPageSetBackupTitle: 'Backup',
  helpPageSetBackupBody:
    'Back up the books to a USB stick or a folder, restore a backup, and see the automatic copies made when Nivakha closes.',
  helpPageSetOrgTitle: 'Organisation details',
  helpPageSetOrgBody:
    'The name, address, phone numbers, registration numbers, signatory and logo, printed at the top of every report.',
  helpPageSetUsersTitle: 'Users',
  helpPageSetUsersBody:
    'Who may open this organisation and in which role. Add users, reset PINs and keep the recovery code here.',
  helpPageSetConfigTitle: 'Configuration',
  helpPageSetConfigBody:
    'Switches for this organisation: whether cancelled entries, inactive accounts and zero balances show, and whether printed pages name Nivakha.',
  helpPageSetHistoryTitle: 'Access logs',
  helpPageSetHistoryBody:
    'Every change, sign-in and backup, with who did it and when. The log cannot be changed.',
  helpPageSetContactsTitle: 'Contacts',
  helpPageSetContactsBody:
    'The trustees, office-bearers and staff of the organisation with their phone numbers.',
  helpPageSetAppearanceTitle: 'Appearance',
  helpPageSetAppearanceBody: 'The colour, the light or dark theme and the panel style on this PC.',
  helpPageSetAboutTitle: 'About',
  helpPageSetAboutBody: 'The version of Nivakha, the welcome card and the check for a newer version.',
  helpPageLoginTitle: 'Signing in',
  helpPageLoginBody:
    'Choose your name and type your PIN. After 5 wrong PINs you must wait before the next try: first 1 minute, then 5, then 15. An Admin can end the wait.\n\n' +
    'If your PIN was reset, you choose a new one right after signing in. If the Admin PIN is forgotten, use "Forgot the Admin PIN?" with the recovery code.',
  helpPageSetupTitle: 'First setup',
  helpPageSetupBody:
    'A few short steps make Nivakha ready on this PC:\n\n' +
    '• Appearance: the colour and style you like.\n' +
    '• Books: the first financial year.\n' +
    '• Organisation: its name, address and the other details printed on reports.\n' +
    '• Admin: the first user, who can then add the others.\n\n' +
    'At the end a recovery code is shown. Write it down or print it: it is the only way back in if the Admin PIN is forgotten.',
  helpEditEntryTitle: 'Correcting an entry',
  helpEditEntryBody:
    'Change the entry and save; the old and new values are kept in the access logs. An entry made by mistake can be cancelled with a reason. A cancelled entry counts in no balance or report, but it is kept and can be restored.\n\n' +
    'Entries of a closed year cannot be changed; reopen the year first.',
  helpEditEntryWho: 'Admin and Manager',
  helpRestoreTitle: 'Restoring a backup',
  helpRestoreBody:
    'Restoring brings the books back exactly as they were when the backup was made; everything entered after that is replaced.\n\n' +
    "Nivakha first keeps a safety copy of the current data, and restarts afterwards. Check the organisation's name, the years and the number of entries shown before you confirm.",
  helpRestoreWho: 'Admin',
  helpResetPinTitle: 'Resetting a PIN',
  helpResetPinBody:
    'When someone forgets their PIN, give them a temporary PIN. At the next sign-in they must choose a new PIN that only they know. Resetting also ends a wait after wrong PINs.',
  helpResetPinWho: 'Admin',
  helpRecoveryNewTitle: 'The recovery code',
  helpRecoveryNewBody:
    'The recovery code lets an Admin who forgot the PIN choose a new one. It is shown only once.\n\n' +
    '• Write it down or print it, and keep it away from this PC.\n' +
    '• Each use makes a new code, and the old one stops working.\n' +
    '• Making a new code by hand also stops the old one.',
  helpCloseYearTitle: 'Closing the year',
  helpCloseYearBody:
    "After closing, no entry of the year can be added or changed. The closing balances of the balance-sheet accounts become the next year's opening balances, and the surplus or deficit is added to the general fund 505.\n\n" +
    "When the next year already exists, its opening balances are replaced; the table shows which ones change. Close a year before its end only when you are sure: its openings for the next year then come from today's figures.",
  helpAddYearTitle: 'Adding an earlier year',
  helpAddYearBody:
    "To enter the books of a year before the earliest one, add that year. It starts open, with every opening balance 0: choose it in the year list, enter its opening balances in the Chart of Accounts, then its entries. When it is closed, its closing balances become the next year's opening balances.\n\n" +
    'Years back to 2021-22 can be added, one at a time.',
  helpAddYearWho: 'Admin and Manager',
  helpNoticesTitle: 'Notifications',
  helpNoticesBody:
    'The bell lists what needs attention, most urgent first:\n\n' +
    '• Urgent: the trial balance does not tally, entries lie outside the year, or cash went below zero.\n' +
    '• Important: a backup is missing or old, there is no recovery code, a past year is still open, or a user must wait after wrong PINs.\n' +
    '• Note: wrong PIN tries, temporary PINs, or no contact persons yet.\n\n' +
    'A red dot on the bell means there is something you have not seen yet.',
  helpDashTodayTitle: 'Today',
  helpDashTodayBody:
    'What was received and paid today, leaving out money moved between cash and bank, and the cash in hand at the end of the day. Below it, this month so far and the same days of last month.',
  helpDashTodayExample:
    'With ₹10,000 in cash this morning, a receipt of ₹2,000 and a payment of ₹500 in cash: received ₹2,000, paid ₹500, cash in hand ₹11,500.',
  helpDashCashTitle: 'Cash and banks',
  helpDashCashBody:
    'The cash in hand and the money in the banks and FDs on the date shown. A red figure is below zero: an entry is missing or has the wrong date. Entries dated later are not counted; the card says how many there are.',
  helpDashYearTitle: 'This year',
  helpDashYearBody:
    'The income, expenses and surplus or deficit of the year so far, with the number of entries. The arrows compare them with the same period of last year.',
  helpDashChartTitle: 'Month by month',
  helpDashChartBody:
    "Bars of income and expenses for each month, April first, or the money in cash, banks and FDs at each month's end. Switch to the table to see the figures.",
  helpEntryPreviewTitle: 'Entry preview',
  helpEntryPreviewBody:
    'Shows the two lines the entry will save, as you type: which account is debited, which is credited, and by how much. The two sides are always equal.',
  helpEntryPreviewExample:
    'A payment of ₹1,200 for electricity from cash: Debit 201 Electricity ₹1,200, Credit 1999 Cash in hand ₹1,200.',
  helpYearChecksTitle: 'Before closing',
  helpYearChecksBody:
    'Three checks must be green before the year can be closed:\n\n' +
    '• The trial balance tallies – otherwise the auditor must correct the opening balances.\n' +
    '• Every entry is dated inside the year – correct the others in the Day Book.\n' +
    '• A backup was taken today – so the books as they were before closing are safe.',
  helpYearClosedTitle: 'A closed year',
  helpYearClosedBody:
    "The entries of a closed year cannot be added or changed, but its books can always be viewed and printed. If something must be corrected, reopen the year with a reason, correct it and close the year again; the next year's opening balances are then worked out again.",
  helpYearClosedWho: 'An Admin or Manager can reopen a year.',
  helpBackupUsbTitle: 'Backing up',
  helpBackupUsbBody:
    'A backup copies the books of this organisation and the users of this PC into a folder. Keep it on a USB stick away from the PC, and back up at least once a week and always before closing a year.',
  helpBackupUsbWho: 'Admin',
  helpRestoreCardTitle: 'Restoring',
  helpRestoreCardBody:
    'Choose a backup file to see what it holds before anything changes. Only a backup of this same organisation can be restored here.',
  helpRestoreCardWho: 'Admin',
  helpAutoBackupsTitle: 'Automatic backups',
  helpAutoBackupsBody:
    'Each time Nivakha closes, it copies the books of every organisation opened into its own folder on this PC, and keeps the newest 30 copies of each. They help after a mistake, not when the PC breaks – for that, back up to USB.',
  helpTrustDetailsTitle: 'Organisation details',
  helpTrustDetailsBody:
    'The details printed at the top of every report – name, address, mobile numbers, e-mail, registration numbers and logo – and the signatory title at the foot. The short name is used in the names of backup and PDF files.',
  helpContactsTitle: 'Contacts',
  helpContactsBody:
    'Keep the trustees, office-bearers and staff with their phone numbers and e-mail. Someone who is no longer involved can be made inactive; they stay in the list under Show inactive.',
  helpContactsWho: 'Everyone can view; an Admin or Manager can add and change contacts.',
  helpUsersTitle: 'Users',
  helpUsersBody:
    'Everyone who uses Nivakha has their own name and PIN, the same in every organisation. The role decides what they may do here:\n\n' +
    '• Admin: everything, including users, backups and the access logs.\n' +
    '• Manager: entries and corrections, accounts, closing the year and contacts.\n' +
    '• Data entry: new entries, reports and contacts to view.\n\n' +
    'Users are never deleted; make them inactive instead.',
  helpRecoveryCardTitle: 'Recovery code',
  helpRecoveryCardBody:
    'If every Admin forgets the PIN, only the recovery code lets an Admin back in. Make one, write it down or print it, and keep it away from this PC. A new code stops the old one.',
  helpRecoveryCardWho: 'Admin',
};
