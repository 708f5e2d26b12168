// The rules of the sign-in and recovery forms that do not depend on how they are drawn.
import { parseLocalTimestamp } from './timestamps';
import type { User } from './user';

/** How often the chosen user's wait is read again while the form is open. */
export const waitPollMs = 5_000;

/** The users offered on the sign-in screen: the active ones, in their order; the only one is chosen at once. */
export function signInChoices(users: readonly User[]): { users: User[]; chosenId: number | null } {
  const active = users.filter((user) => user.active);
  return { users: active, chosenId: active.length === 1 ? (active[0]?.id ?? null) : null };
}

/** The role word under a user's name shows only while the PC lists at most one organisation. */
export function roleWordShown(organisationCount: number): boolean {
  return organisationCount <= 1;
}

/**
 * The avatar's letter: the first written character of the name, a whole grapheme, so that a Gujarati letter
 * keeps its vowel sign. Empty for an empty name.
 */
export function avatarInitial(name: string): string {
  const trimmed = name.trim();
  if (typeof Intl.Segmenter === 'function') {
    const [first] = new Intl.Segmenter(undefined, { granularity: 'grapheme' }).segment(trimmed);
    return first?.segment ?? '';
  }
  return Array.from(trimmed)[0] ?? '';
}

/** The time of the newest sign-in as shown in `lastSignIn`: dd-mm-yyyy HH:MM; null for an unreadable time. */
export function lastSignInWhen(at: string): string | null {
  if (parseLocalTimestamp(at) === null) return null;
  return `${at.slice(8, 10)}-${at.slice(5, 7)}-${at.slice(0, 4)} ${at.slice(11, 16)}`;
}

export interface SignInFormState {
  chosenId: number | null;
  pin: string;
  /** A check is running. */
  running: boolean;
  /** The chosen user's wait, in seconds. */
  waitSeconds: number;
}

/** `loginBtn` is enabled when a user is chosen, a PIN is typed, no check runs and there is no wait. */
export function canSignIn(state: SignInFormState): boolean {
  return state.chosenId !== null && state.pin !== '' && !state.running && state.waitSeconds <= 0;
}

/**
 * The admins the recovery form offers: the active users whose global role is admin. The list shows only when
 * there are several; the only one is used without asking.
 */
export function recoveryAdminChoice(users: readonly User[]): {
  admins: User[];
  listShown: boolean;
  chosenId: number | null;
} {
  const admins = users.filter((user) => user.active && user.role === 'admin');
  return {
    admins,
    listShown: admins.length > 1,
    chosenId: admins.length === 1 ? (admins[0]?.id ?? null) : null,
  };
}

/** The recovery form's `save` is enabled while no check runs and a code is typed. */
export function canRecover(state: { code: string; running: boolean }): boolean {
  return !state.running && state.code.trim() !== '';
}
