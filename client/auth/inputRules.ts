// Rules on what a person types for a user: PIN, repeated PIN, login and name. Each check answers the
// refusal code of the first rule broken, or null. Codes never carry the typed value.

export type PinCode = 'pinFormat' | 'pinMismatch';
export type UserRuleCode = PinCode | 'loginFormat' | 'loginTaken' | 'nameRequired';

/** 4 to 6 decimal digits (0-9), nothing else; leading zeros are part of the PIN. */
const pinPattern = /^[0-9]{4,6}$/;
/** A login after trimming: 3 to 20 of a-z, 0-9, `.` and `_`. */
const loginPattern = /^[a-z0-9._]{3,20}$/;

/** The longest PIN a PIN field accepts. */
export const pinMaxLength = 6;

export function pinError(pin: string): 'pinFormat' | null {
  return pinPattern.test(pin) ? null : 'pinFormat';
}

/** A new PIN typed twice: its format first, then whether the two agree. */
export function pinPairError(pin: string, pin2: string): PinCode | null {
  return pinError(pin) ?? (pin === pin2 ? null : 'pinMismatch');
}

/** What the login field keeps of a keystroke: the field lower-cases what is typed. */
export function loginAsTyped(typed: string): string {
  return typed.toLowerCase();
}

/** Names and logins are stored trimmed. */
export function cleanName(name: string): string {
  return name.trim();
}

export function cleanLogin(login: string): string {
  return login.trim();
}

export function nameError(name: string): 'nameRequired' | null {
  return cleanName(name) === '' ? 'nameRequired' : null;
}

/**
 * The login's format after trimming, then whether any user, active or not, already has it. `taken` holds the
 * logins of every user as stored.
 */
export function loginError(login: string, taken: Iterable<string>): 'loginFormat' | 'loginTaken' | null {
  const clean = cleanLogin(login);
  if (!loginPattern.test(clean)) return 'loginFormat';
  for (const other of taken) if (other === clean) return 'loginTaken';
  return null;
}

export interface NewUserInput {
  name: string;
  login: string;
  pin: string;
  /** The repeated PIN, where the form asks for it. */
  pin2?: string;
}

export type NewUserErrors = Partial<Record<'name' | 'login' | 'pin' | 'pin2', UserRuleCode>>;

/** The errors of a new-user form, field by field; an empty map when the user may be added. */
export function newUserErrors(input: NewUserInput, takenLogins: Iterable<string>): NewUserErrors {
  const errors: NewUserErrors = {};
  const name = nameError(input.name);
  if (name) errors.name = name;
  const login = loginError(input.login, takenLogins);
  if (login) errors.login = login;
  const pin = pinError(input.pin);
  if (pin) errors.pin = pin;
  else if (input.pin2 !== undefined && input.pin2 !== input.pin) errors.pin2 = 'pinMismatch';
  return errors;
}
