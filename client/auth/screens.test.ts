import { describe, expect, it } from 'vitest';
import { fill, placeholdersOf, text } from '../text/catalogue';
import { auditEventValues } from './events';
import { idleStage, idleWatched, lockWrites, type Phase } from './lock';
import { recoveryMessage, ruleMessage, signInMessage, type Message } from './messages';
import type { RecoveryRefusal } from './recovery';
import type { SignInRefusal } from './signIn';
import {
  avatarInitial,
  canRecover,
  canSignIn,
  lastSignInWhen,
  recoveryAdminChoice,
  roleWordShown,
  signInChoices,
} from './signInScreen';
import type { User } from './user';

const shown = (message: Message) => fill(text('en', message.key), message.params);

describe('messages', () => {
  it.each([
    [{ kind: 'wait', seconds: 61 }, 'Too many wrong tries. Try again in 2 min, or ask an Admin.'],
    [{ kind: 'wait', seconds: 1 }, 'Too many wrong tries. Try again in 1 min, or ask an Admin.'],
    [{ kind: 'wrongPin', triesLeft: 1 }, 'Wrong PIN. 1 tries left.'],
    [{ kind: 'inactive' }, 'This user is inactive.'],
    [{ kind: 'unknownUser' }, 'Wrong PIN.'],
  ] as [SignInRefusal, string][])('sign-in %j → %s', (refusal, expected) => {
    expect(shown(signInMessage(refusal))).toBe(expected);
  });

  it.each([
    [{ kind: 'wait', seconds: 900 }, 'eSignInWait'],
    [{ kind: 'wrongCode', triesLeft: 3 }, 'eWrongCode'],
    [{ kind: 'noCode' }, 'eNoCode'],
    [{ kind: 'notAdmin' }, 'errNotAllowed'],
    [{ kind: 'pinFormat' }, 'ePinFormat'],
    [{ kind: 'pinMismatch' }, 'ePinMismatch'],
  ] as [RecoveryRefusal, string][])('recovery %j → %s', (refusal, key) => {
    expect(recoveryMessage(refusal).key).toBe(key);
  });

  it('fills every placeholder of the texts it names, and only those', () => {
    const messages = [
      signInMessage({ kind: 'wait', seconds: 5 }),
      signInMessage({ kind: 'wrongPin', triesLeft: 2 }),
      recoveryMessage({ kind: 'wrongCode', triesLeft: 2 }),
      ...(['pinFormat', 'pinMismatch', 'loginFormat', 'loginTaken', 'nameRequired'] as const).map(
        ruleMessage,
      ),
    ];
    for (const message of messages) {
      expect([message.key, Object.keys(message.params).sort()]).toEqual([
        message.key,
        placeholdersOf(text('en', message.key)).sort(),
      ]);
    }
    expect(ruleMessage('nameRequired').key).toBe('eUserName');
  });
});

const user = (id: number, role: User['role'], active = true): User => ({
  id,
  name: `User ${id}`,
  login: `user${id}`,
  role,
  active,
  mustChangePin: false,
  lang: 'en',
});

describe('sign-in form', () => {
  it('offers the active users and chooses the only one', () => {
    expect(signInChoices([user(1, 'admin'), user(2, 'manager', false)])).toEqual({
      users: [user(1, 'admin')],
      chosenId: 1,
    });
    expect(signInChoices([user(1, 'admin'), user(3, 'dataEntry')]).chosenId).toBeNull();
    expect(signInChoices([user(2, 'admin', false)])).toEqual({ users: [], chosenId: null });
  });

  it('hides the role word once the PC lists more than one organisation', () => {
    expect([0, 1, 2].map(roleWordShown)).toEqual([true, true, false]);
  });

  it.each([
    ['Ravi', 'R'],
    ['  asha', 'a'],
    ['કિરણ', 'કિ'],
    ['👩🏽‍💼 Meena', '👩🏽‍💼'],
    ['', ''],
  ])('the avatar of %j is %j', (name, initial) => {
    expect(avatarInitial(name)).toBe(initial);
  });

  it.each([
    ['2025-06-10T09:05:59', '10-06-2025 09:05'],
    ['2025-06-10 09:05:59', null],
    ['', null],
  ])('the last sign-in at %j shows as %j', (at, when) => {
    expect(lastSignInWhen(at)).toBe(when);
  });

  it.each([
    [{ chosenId: 1, pin: '1', running: false, waitSeconds: 0 }, true],
    [{ chosenId: null, pin: '1234', running: false, waitSeconds: 0 }, false],
    [{ chosenId: 1, pin: '', running: false, waitSeconds: 0 }, false],
    [{ chosenId: 1, pin: '1234', running: true, waitSeconds: 0 }, false],
    [{ chosenId: 1, pin: '1234', running: false, waitSeconds: 12 }, false],
  ])('sign-in button for %j: %s', (state, enabled) => {
    expect(canSignIn(state)).toBe(enabled);
  });
});

describe('recovery form', () => {
  it('offers the active global admins, as a list only when there are several', () => {
    expect(recoveryAdminChoice([user(1, 'admin'), user(2, 'admin', false), user(3, 'manager')])).toEqual({
      admins: [user(1, 'admin')],
      listShown: false,
      chosenId: 1,
    });
    const two = recoveryAdminChoice([user(1, 'admin'), user(4, 'admin')]);
    expect([two.admins.map((u) => u.id), two.listShown, two.chosenId]).toEqual([[1, 4], true, null]);
  });

  it.each([
    [{ code: 'abcd', running: false }, true],
    [{ code: '', running: false }, false],
    [{ code: '   ', running: false }, false],
    [{ code: 'abcd', running: true }, false],
  ])('save for %j: %s', (state, enabled) => {
    expect(canRecover(state)).toBe(enabled);
  });
});

describe('idle lock and sign-out', () => {
  it.each([
    [0, 'active'],
    [839_999, 'active'],
    [840_000, 'warning'],
    [899_999, 'warning'],
    [900_000, 'lock'],
    [3_600_000, 'lock'],
  ])('%i ms without input: %s', (ms, stage) => {
    expect(idleStage(ms)).toBe(stage);
  });

  it('watches only the phases inside the frame', () => {
    const phases: Phase[] = ['loading', 'setup', 'signIn', 'adminHome', 'app'];
    expect(phases.filter(idleWatched)).toEqual(['adminHome', 'app']);
  });

  it('logs the lock with its reason, then ends the session', () => {
    const writes = lockWrites(3, 'idle', new Date(2025, 5, 10, 10, 15, 0));
    expect(writes.map((w) => w.kind)).toEqual(['event', 'sessionEnd']);
    expect(writes[0]?.kind === 'event' && auditEventValues(writes[0].event)).toEqual([
      '2025-06-10T10:15:00',
      3,
      'lock',
      'user',
      '3',
      '{"reason":"idle"}',
    ]);
  });
});
