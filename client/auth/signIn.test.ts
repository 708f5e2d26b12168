import { beforeAll, describe, expect, it } from 'vitest';
import { localTimestamp } from './timestamps';
import { hashPin, verifyPin } from './pinHash';
import { changeOwnPin, signIn, type SignInFacts } from './signIn';
import type { User } from './user';
import type { EventRow } from './waits';

const pin = '908172';
const now = new Date(2025, 5, 10, 10, 0, 0);
const ravi: User = {
  id: 3,
  name: 'Ravi',
  login: 'ravi',
  role: 'manager',
  active: true,
  mustChangePin: false,
  lang: 'en',
};
const failures = (n: number, at = now): EventRow[] =>
  Array.from({ length: n }, () => ({ at: localTimestamp(at), action: 'login_failed' }));

let stored = '';
beforeAll(async () => {
  stored = await hashPin(pin, 10);
});

/** The facts of one try, counting the reads of the PIN hash. */
function facts(user: User | undefined, events: EventRow[] = [], hash?: string) {
  const reads = { count: 0 };
  const value: SignInFacts = {
    user,
    events,
    readPinHash: async () => {
      reads.count += 1;
      return hash ?? stored;
    },
  };
  return { value, reads };
}

describe('sign-in refusals before the PIN is checked', () => {
  it.each([
    ['no such user', undefined, [], { kind: 'unknownUser' }],
    ['an inactive user', { ...ravi, active: false }, [], { kind: 'inactive' }],
    ['an inactive user who also waits', { ...ravi, active: false }, failures(5), { kind: 'inactive' }],
    ['a running wait', ravi, failures(5), { kind: 'wait', seconds: 60 }],
    [
      'a running wait, even with the right PIN',
      ravi,
      failures(7, new Date(2025, 5, 10, 9, 50)),
      { kind: 'wait', seconds: 300 },
    ],
  ] as [string, User | undefined, EventRow[], object][])('%s', async (_case, user, events, result) => {
    const { value, reads } = facts(user, events);
    expect(await signIn(value, pin, now)).toEqual({ result, writes: [] });
    expect(reads.count).toBe(0);
  });
});

describe('a sign-in after first run stopped before its setup entry', () => {
  const asha: User = { ...ravi, id: 1, name: 'Asha', login: 'asha', role: 'admin' };
  const fast = { iterations: 2 };

  it('finishes it for an admin: a recovery code to show, then the setup entry, last', async () => {
    const { value } = facts(asha);
    const { result, writes } = await signIn({ ...value, setupUnfinished: true }, pin, now, fast);
    expect(result).toMatchObject({
      kind: 'ok',
      user: asha,
      recoveryCode: expect.stringMatching(/^.{4}-.{4}-.{4}-.{4}$/),
    });
    expect(writes.map((w) => (w.kind === 'event' ? w.event.action : w.kind))).toEqual([
      'session',
      'login',
      'recoveryHash',
      'recovery_created',
      'setup',
    ]);
    expect(writes.at(-1)).toMatchObject({
      event: { userId: 1, entity: 'user', entityId: '1', at: '2025-06-10T10:00:00' },
    });
  });

  it('leaves it for an admin to finish when someone else signs in', async () => {
    const { result, writes } = await signIn({ ...facts(ravi).value, setupUnfinished: true }, pin, now, fast);
    expect(result).toEqual({ kind: 'ok', user: ravi });
    expect(writes.map((w) => w.kind)).toEqual(['session', 'event']);
  });
});

describe('a wrong PIN', () => {
  it('is logged as a failure of this user before it is answered', async () => {
    const decision = await signIn(facts(ravi).value, '000000', now);
    expect(decision).toEqual({
      result: { kind: 'wrongPin', triesLeft: 4 },
      writes: [
        {
          kind: 'event',
          event: {
            at: '2025-06-10T10:00:00',
            userId: 3,
            action: 'login_failed',
            entity: 'user',
            entityId: '3',
            newJson: null,
          },
        },
      ],
    });
  });

  it.each([
    ['the fourth leaves one try', failures(3), { kind: 'wrongPin', triesLeft: 1 }],
    ['the fifth starts a one-minute wait', failures(4), { kind: 'wait', seconds: 60 }],
    [
      'the sixth, after the wait, five minutes',
      failures(5, new Date(2025, 5, 10, 9, 58)),
      { kind: 'wait', seconds: 300 },
    ],
    [
      'a later one, fifteen minutes',
      failures(9, new Date(2025, 5, 10, 9, 0)),
      { kind: 'wait', seconds: 900 },
    ],
    [
      'after a sign-in the count starts again',
      [{ at: '2025-06-10T09:00:00', action: 'login' }, ...failures(4)],
      { kind: 'wrongPin', triesLeft: 4 },
    ],
  ] as [string, EventRow[], object][])('%s', async (_case, events, result) => {
    const decision = await signIn(facts(ravi, events).value, '000000', now);
    expect(decision.result).toEqual(result);
    expect(decision.writes.map((w) => w.kind)).toEqual(['event']);
  });

  it("is any PIN against the books' placeholder hash", async () => {
    expect((await signIn(facts(ravi, [], '!').value, pin, now)).result).toEqual({
      kind: 'wrongPin',
      triesLeft: 4,
    });
  });
});

describe('the right PIN', () => {
  it('makes the user the session user, then logs the sign-in', async () => {
    const decision = await signIn(facts(ravi, failures(4)).value, pin, now);
    expect(decision).toEqual({
      result: { kind: 'ok', user: ravi },
      writes: [
        { kind: 'session', userId: 3 },
        {
          kind: 'event',
          event: {
            at: '2025-06-10T10:00:00',
            userId: 3,
            action: 'login',
            entity: 'user',
            entityId: '3',
            newJson: null,
          },
        },
      ],
    });
  });

  it('of a user whose PIN was reset answers the user with the flag still set', async () => {
    const reset = { ...ravi, mustChangePin: true };
    expect((await signIn(facts(reset).value, pin, now)).result).toEqual({ kind: 'ok', user: reset });
  });
});

describe('own PIN change', () => {
  it.each([
    ['123', '123', { kind: 'pinFormat' }],
    ['1234567', '1234567', { kind: 'pinFormat' }],
    ['12a4', '12a4', { kind: 'pinFormat' }],
    ['4321', '4312', { kind: 'pinMismatch' }],
  ])('%j / %j → %j', async (first, second, result) => {
    expect(await changeOwnPin({ ...ravi, mustChangePin: true }, first, second, { iterations: 1 })).toEqual({
      result,
      writes: [],
    });
  });

  it('stores the new hash with the must-change flag cleared, and the PIN keeps its leading zeros', async () => {
    const decision = await changeOwnPin({ ...ravi, mustChangePin: true }, '0071', '0071', { iterations: 3 });
    expect(decision.result).toEqual({ kind: 'ok', user: ravi });
    const [write] = decision.writes;
    expect(write).toMatchObject({ kind: 'pinHash', userId: 3, mustChangePin: false });
    const hash = write?.kind === 'pinHash' ? write.pinHash : '';
    expect(hash).toMatch(/^pbkdf2-sha256\$3\$/);
    expect([await verifyPin('0071', hash), await verifyPin('71', hash)]).toEqual([true, false]);
  });
});

describe('secrecy', () => {
  it('no answer or write carries the PIN that was typed', async () => {
    const decisions = await Promise.all([
      signIn(facts(ravi).value, pin, now),
      signIn(facts(ravi, failures(4), '!').value, pin, now),
      signIn(facts(ravi, failures(5)).value, pin, now),
      changeOwnPin(ravi, pin, '908173'),
    ]);
    for (const decision of decisions) expect(JSON.stringify(decision)).not.toContain(pin);
  });
});
