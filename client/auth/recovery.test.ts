import { beforeAll, describe, expect, it } from 'vitest';
import { verifyPin } from './pinHash';
import { clearWait, createRecoveryCode, recoverWithCode, type RecoveryFacts } from './recovery';
import { checkRecoveryCode, hashRecoveryCode } from './recoveryCode';
import { localTimestamp } from './timestamps';
import type { User } from './user';
import type { EventRow } from './waits';
import type { Write } from './writes';

const now = new Date(2025, 5, 10, 10, 0, 0);
const fast = { iterations: 2 };
const asha: User = {
  id: 1,
  name: 'Asha',
  login: 'asha',
  role: 'admin',
  active: true,
  mustChangePin: true,
  lang: 'en',
};
const code = '01AB-CD01-EF10-GH0J';
const typedCode = ' oiab cdol-efio ghoj ';
const rows = (n: number, action = 'recovery_failed', at = now): EventRow[] =>
  Array.from({ length: n }, () => ({ at: localTimestamp(at), action }));

let stored = '';
beforeAll(async () => {
  stored = await hashRecoveryCode(code, 2);
});

const facts = (change: Partial<RecoveryFacts> = {}): RecoveryFacts => ({
  recoveryHash: stored,
  admin: asha,
  events: [],
  ...change,
});
const input = { code: typedCode, pin: '0550', pin2: '0550' };
const eventsOf = (writes: Write[]) => writes.flatMap((w) => (w.kind === 'event' ? [w.event] : []));

describe('making a recovery code', () => {
  it('is for a role that manages the organisation only', async () => {
    for (const role of ['manager', 'dataEntry'] as const) {
      expect(await createRecoveryCode({ id: 2, role }, now, fast)).toEqual({
        result: { kind: 'notAllowed' },
        writes: [],
      });
    }
  });

  it('stores the hash of the new code, then logs it, and answers the code to show once', async () => {
    const { result, writes } = await createRecoveryCode({ id: 1, role: 'admin' }, now, fast);
    expect(result.kind === 'ok' && result.code).toMatch(/^[0-9A-Z]{4}(-[0-9A-Z]{4}){3}$/);
    expect(writes.map((w) => w.kind)).toEqual(['recoveryHash', 'event']);
    const hash = writes[0]?.kind === 'recoveryHash' ? writes[0].hash : '';
    expect(result.kind === 'ok' && (await checkRecoveryCode(result.code.toLowerCase(), hash))).toBe(true);
    expect(eventsOf(writes)).toEqual([
      {
        at: '2025-06-10T10:00:00',
        userId: 1,
        action: 'recovery_created',
        entity: 'recovery',
        entityId: null,
        newJson: null,
      },
    ]);
  });
});

describe('using a recovery code: refusals before the code is checked', () => {
  it.each([
    ['no code was ever made', facts({ recoveryHash: null, admin: undefined }), input, { kind: 'noCode' }],
    ['no such user', facts({ admin: undefined }), input, { kind: 'notAdmin' }],
    ['an inactive admin', facts({ admin: { ...asha, active: false } }), input, { kind: 'notAdmin' }],
    ['a manager', facts({ admin: { ...asha, role: 'manager' } }), input, { kind: 'notAdmin' }],
    ['a short PIN', facts(), { ...input, pin: '055', pin2: '055' }, { kind: 'pinFormat' }],
    [
      'a short PIN during a wait',
      facts({ events: rows(5) }),
      { ...input, pin: '055' },
      { kind: 'pinFormat' },
    ],
    ['PINs that differ', facts(), { ...input, pin2: '0551' }, { kind: 'pinMismatch' }],
    ['a running wait', facts({ events: rows(5) }), input, { kind: 'wait', seconds: 60 }],
    ['a wait that another admin started', facts({ events: rows(6) }), input, { kind: 'wait', seconds: 300 }],
  ] as [string, RecoveryFacts, typeof input, object][])('%s', async (_case, given, typed, result) => {
    expect(await recoverWithCode(given, typed, now, fast)).toEqual({ result, writes: [] });
  });
});

describe('using a recovery code: a wrong code', () => {
  it('is logged with the chosen admin, nobody signed in, before it is answered', async () => {
    expect(await recoverWithCode(facts(), { ...input, code: 'ABCD-EFGH-JKMN-PQRS' }, now, fast)).toEqual({
      result: { kind: 'wrongCode', triesLeft: 4 },
      writes: [
        {
          kind: 'event',
          event: {
            at: '2025-06-10T10:00:00',
            userId: null,
            action: 'recovery_failed',
            entity: 'recovery',
            entityId: null,
            newJson: '{"admin":"Asha"}',
          },
        },
      ],
    });
  });

  it.each([
    ['15 characters count as a failure', facts(), '01AB-CD01-EF10-GH0', { kind: 'wrongCode', triesLeft: 4 }],
    [
      '17 characters count as a failure',
      facts(),
      '01AB-CD01-EF10-GH0JJ',
      { kind: 'wrongCode', triesLeft: 4 },
    ],
    ['nothing typed counts as a failure', facts(), '', { kind: 'wrongCode', triesLeft: 4 }],
    [
      'the fifth starts a wait',
      facts({ events: rows(4) }),
      'ABCD-EFGH-JKMN-PQRS',
      { kind: 'wait', seconds: 60 },
    ],
    [
      'failures before the code was made do not count',
      facts({ events: [...rows(1, 'recovery_created'), ...rows(4)] }),
      'ABCD-EFGH-JKMN-PQRS',
      { kind: 'wrongCode', triesLeft: 4 },
    ],
  ] as [string, RecoveryFacts, string, object][])('%s', async (_case, given, typed, result) => {
    const decision = await recoverWithCode(given, { ...input, code: typed }, now, fast);
    expect(decision.result).toEqual(result);
    expect(eventsOf(decision.writes).map((e) => e.action)).toEqual(['recovery_failed']);
  });
});

describe('using a recovery code: the right code', () => {
  it('typed in lower case with O, I and L, sets the new PIN, signs in and replaces the code at once', async () => {
    const { result, writes } = await recoverWithCode(facts({ events: rows(4) }), input, now, fast);
    expect(result).toMatchObject({ kind: 'ok', admin: { ...asha, mustChangePin: false } });
    expect(writes.map((w) => (w.kind === 'event' ? w.event.action : w.kind))).toEqual([
      'session',
      'pinHash',
      'recovery_used',
      'login',
      'recoveryHash',
      'recovery_created',
    ]);
    expect(writes[0]).toEqual({ kind: 'session', userId: 1 });
    expect(writes[1]).toMatchObject({ kind: 'pinHash', userId: 1, mustChangePin: false });
    expect(eventsOf(writes).map((e) => [e.userId, e.entity, e.entityId])).toEqual([
      [1, 'recovery', null],
      [1, 'user', '1'],
      [1, 'recovery', null],
    ]);

    const pinHash = writes[1]?.kind === 'pinHash' ? writes[1].pinHash : '';
    const newHash = writes[4]?.kind === 'recoveryHash' ? writes[4].hash : '';
    const newCode = result.kind === 'ok' ? result.code : '';
    expect(await verifyPin('0550', pinHash)).toBe(true);
    expect(await checkRecoveryCode(newCode, newHash)).toBe(true);
    expect(await checkRecoveryCode(code, newHash)).toBe(false);
  });
});

describe('ending a wait', () => {
  it('is logged as cleared for the target, by the admin', () => {
    expect(clearWait({ id: 1, role: 'admin' }, 7, now)).toEqual({
      result: { kind: 'ok' },
      writes: [
        {
          kind: 'event',
          event: {
            at: '2025-06-10T10:00:00',
            userId: 1,
            action: 'login_cleared',
            entity: 'user',
            entityId: '7',
            newJson: null,
          },
        },
      ],
    });
  });

  it('is refused to a role that does not manage the organisation', () => {
    expect(clearWait({ id: 2, role: 'manager' }, 7, now)).toEqual({
      result: { kind: 'notAllowed' },
      writes: [],
    });
  });
});

describe('secrecy', () => {
  it('no answer or write carries the code or the PIN that were typed', async () => {
    const typed = { code: 'QRST-VWXY-Z234-5678', pin: '908172', pin2: '908172' };
    // A fixed source keeps the new code and the salts, and so this test, the same on every run.
    const fixed = { iterations: 2, random: (n: number) => new Uint8Array(n).fill(7) };
    const decisions = await Promise.all([
      recoverWithCode(facts(), typed, now, fast),
      recoverWithCode(facts({ events: rows(4) }), typed, now, fast),
      recoverWithCode(facts(), { ...typed, pin2: '908173' }, now, fast),
      recoverWithCode(facts(), { ...typed, code: typedCode }, now, fixed),
    ]);
    for (const decision of decisions) {
      const json = JSON.stringify(decision);
      for (const secret of [typed.pin, 'QRSTVWXYZ2345678', 'QRST-VWXY', 'oiab', '01AB'])
        expect(json).not.toContain(secret);
    }
  });
});
