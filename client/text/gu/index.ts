// The Gujarati half of the catalogue: the same keys as the English half, part by part.
import type { TextKey } from '../en/index';
import { access } from './access';
import { frame } from './frame';
import { notices } from './notices';
import { entry } from './entry';
import { configuration } from './configuration';
import { yearEnd } from './yearEnd';
import { signIn } from './signIn';
import { history } from './history';
import { users } from './users';
import { dayBook } from './dayBook';
import { backup } from './backup';
import { reports } from './reports';
import { accounts } from './accounts';
import { contacts } from './contacts';
import { profile } from './profile';
import { help } from './help';
import { dashboard } from './dashboard';
import { adminHome } from './adminHome';
import { exports } from './exports';
import { schedules } from './schedules';

export const gu: Record<TextKey, string> = {
  ...access,
  ...frame,
  ...notices,
  ...entry,
  ...configuration,
  ...yearEnd,
  ...signIn,
  ...history,
  ...users,
  ...dayBook,
  ...backup,
  ...reports,
  ...accounts,
  ...contacts,
  ...profile,
  ...help,
  ...dashboard,
  ...adminHome,
  ...exports,
  ...schedules,
};
