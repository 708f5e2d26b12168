// The texts of the refusals of user and access management. The same refusal reads differently where the
// question was about one organisation's access (the last admin *here*) or a cell of the grid (no texts of
// its own for acting on oneself).
import type { TextKey } from '../text/catalogue';
import type { AdminRefusal } from './userAdmin';

/** Where a refusal is shown: the tab's user actions, an access change in one organisation, a grid cell, the home's user actions. */
export type AdminPlace = 'user' | 'access' | 'cell' | 'home';

export function adminRefusalText(refusal: AdminRefusal, place: AdminPlace): TextKey {
  switch (refusal) {
    case 'notAllowed':
    case 'noTrust':
      return 'errNotAllowed';
    case 'self':
      return place === 'cell' ? 'errNotAllowed' : 'eSelf';
    case 'lastAdmin':
      return place === 'access' || place === 'cell' ? 'eLastAdminHere' : 'eLastAdmin';
    case 'notHere':
      return 'eUserNotHere';
    case 'otherOrganisations':
      return 'eUserOtherOrgs';
    case 'pinOtherOrganisations':
      return 'ePinOtherOrgs';
    case 'pinFormat':
      return 'ePinFormat';
  }
}
