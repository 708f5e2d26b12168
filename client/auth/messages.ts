// Which catalogue text a screen shows for each refusal of this folder, with its parameters. Screens fill the
// text in the interface language (`text` and `fill` of the catalogue).
import type { FillValue, TextKey } from '../text/catalogue';
import type { UserRuleCode } from './inputRules';
import type { RecoveryRefusal } from './recovery';
import type { SignInRefusal } from './signIn';
import { waitMinutes } from './waits';

export interface Message {
  key: TextKey;
  params: Readonly<Record<string, FillValue>>;
}

const ruleText: Readonly<Record<UserRuleCode, TextKey>> = {
  pinFormat: 'ePinFormat',
  pinMismatch: 'ePinMismatch',
  loginFormat: 'eLoginFormat',
  loginTaken: 'eLoginTaken',
  nameRequired: 'eUserName',
};

/** The text of a rule broken in a user form (PIN, repeated PIN, login, name). */
export function ruleMessage(code: UserRuleCode): Message {
  return { key: ruleText[code], params: {} };
}

/** The wait line: the wait in whole minutes. */
export function waitMessage(seconds: number): Message {
  return { key: 'eSignInWait', params: { n: waitMinutes(seconds) } };
}

/** The sign-in form's error; a refusal without a text of its own reads as a wrong PIN. */
export function signInMessage(refusal: SignInRefusal): Message {
  switch (refusal.kind) {
    case 'wait':
      return waitMessage(refusal.seconds);
    case 'wrongPin':
      return { key: 'eWrongPinLeft', params: { n: refusal.triesLeft } };
    case 'inactive':
      return { key: 'eInactiveUser', params: {} };
    default:
      return { key: 'eWrongPin', params: {} };
  }
}

/** The recovery form's error. */
export function recoveryMessage(refusal: RecoveryRefusal): Message {
  switch (refusal.kind) {
    case 'wait':
      return waitMessage(refusal.seconds);
    case 'wrongCode':
      return { key: 'eWrongCode', params: { n: refusal.triesLeft } };
    case 'noCode':
      return { key: 'eNoCode', params: {} };
    case 'notAdmin':
      return { key: 'errNotAllowed', params: {} };
    case 'pinFormat':
    case 'pinMismatch':
      return ruleMessage(refusal.kind);
  }
}
