// Access to organisations, roles per organisation and adding organisations.
export const access = {
  appName: 'Nivakha',
  usersHere: 'Roles and access below are for {org}. Names and PINs are the same in every organisation.',
  roleHereFor: 'Role of {name} here',
  roleChangeTitle: 'Make {name} a {role}?',
  roleChangeBody:
    'This changes what they may do in {org} from their next action. It can be changed back at any time.',
  roleChangeYes: 'Yes, change the role',
  noAccessHere: 'No access here',
  removeAccess: 'Remove access',
  accessGiven: '{name} can open this organisation.',
  accessRemoved: '{name} can no longer open this organisation.',
  eLastAdminHere: 'This organisation needs at least one active Admin.',
  adminTrustCol: 'Organisation',
  adminFindTrust: 'Find an organisation',
  adminShowing: 'Showing {n} of {total} organisations',
  adminNoMatch: 'No organisation matches this search.',
  adminInactive: 'Inactive',
  adminYou: '(you)',
  adminCellLabel: 'Role of {name} in {org}',
  noAccess: 'No access',
  roleChangeBodyIn:
    'This changes what they may do in {org} from their next action. It can be changed back at any time.',
  accessRemoveTitle: "Remove {name}'s access to {org}?",
  accessRemoveBody:
    'They will no longer be able to open {org}. Nothing in its books changes, and access can be given again at any time.',
  accessGivenIn: '{name} can open {org} as {role}.',
  accessRemovedIn: '{name} can no longer open {org}.',
  roleChangedIn: '{name} is now {role} in {org}.',
  eUserNotHere: 'This person cannot open this organisation. Give access first.',
  eUserOtherOrgs:
    'This person also uses organisations where you are not Admin, so you cannot switch them off. Remove their access here instead.',
  ePinOtherOrgs:
    'This person also uses organisations where you are not Admin, so you cannot reset their PIN. An Admin of every organisation they use can.',
  eRestoreOtherOrg: 'This backup is of {backup}, not of {open}. Open that organisation first, then restore.',
  addOrgBtn: 'Add organisation',
  addOrgTitle: 'Add an organisation',
  addOrgHint:
    'The new organisation gets its own books, with Cash in hand (1999) and the general fund (505) ready. You become its Admin; give others access on the Users page.',
  orgAdded: '{name} added. Open it from the list or with Switch organisation.',
  backupAllDone: '{n} organisations backed up to {folder}.',
  backupNotRecorded:
    'The backup of {org} could not be recorded in its books, so it does not count as done: {error}',
  cloudTitle: 'Cloud backup',
  cloudText:
    'Backups will also be kept safely online, so that the books survive even when this PC and the USB stick are lost.',
  cloudSoon: 'coming soon',
  backupOpenOnly: '"Back up now" copies only {org}.',
  noOrgAccess: 'You cannot open any organisation on this PC yet. Ask an Admin to give you access.',
};
