// Sign-in, the own PIN change and recovery carried out against a real nivakha-host: the history rows that
// make the waits survive a restart, written before any answer, and the recovery code's one use.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { failureText, type Connection } from '../data/connection';
import { systemConnection } from '../data/connections';
import { addUser } from '../data/ops/users';
import { startTestHost } from '../data/testHost';
import { hashPin } from './pinHash';
import {
  makeRecoveryCode,
  readPinWait,
  readRecoveryWait,
  readSignInScreen,
  saveOwnPin,
  trySignIn,
  tryRecovery,
} from './signInData';

const host = startTestHost();
afterAll(() => host.stop());

let system: Connection;
const at = (minutes: number, seconds = 0) => new Date(2025, 5, 10, 9, minutes, seconds);

async function user(login: string, role: 'admin' | 'dataEntry', pin: string, mustChangePin = false) {
  const id = await addUser(system, {
    name: login.toUpperCase(),
    login,
    role,
    pinHash: await hashPin(pin, 1000),
    lang: 'en',
    createdAt: '2025-06-01T09:00:00',
  });
  if (mustChangePin) await system.execute('UPDATE user SET must_change_pin = 1 WHERE id = $1', [id]);
  return id;
}

const history = (userId: number) =>
  system.select("SELECT action FROM audit_log WHERE entity = 'user' AND entity_id = $1 ORDER BY id", [
    String(userId),
  ]);

beforeAll(async () => {
  system = await systemConnection();
  // A PC whose first run finished: an admin's sign-in here finishes nothing.
  await system.execute(
    "INSERT INTO audit_log (at, user_id, action, entity, entity_id) VALUES ('2025-06-01T09:00:00', NULL, 'setup', 'user', '0')",
  );
});

describe('signing in', () => {
  it('counts wrong PINs in the log: four leave one try, the fifth starts a minute, a right PIN resets', async () => {
    const id = await user('mira', 'dataEntry', '0427');
    const answers = [];
    for (let i = 0; i < 5; i++) answers.push(await trySignIn(id, '9999', at(0, i)));
    expect(answers).toEqual([
      { kind: 'wrongPin', triesLeft: 4 },
      { kind: 'wrongPin', triesLeft: 3 },
      { kind: 'wrongPin', triesLeft: 2 },
      { kind: 'wrongPin', triesLeft: 1 },
      { kind: 'wait', seconds: 60 },
    ]);
    // The count is read from the log alone, as after a restart.
    expect(await readPinWait(id, at(0, 34))).toBe(30);
    expect(await trySignIn(id, '0427', at(0, 34))).toEqual({ kind: 'wait', seconds: 30 });
    expect((await history(id)).filter((row) => row.action === 'login_failed')).toHaveLength(5);

    const signedIn = await trySignIn(id, '0427', at(1, 5));
    expect(signedIn).toMatchObject({ kind: 'ok', user: { id, login: 'mira' } });
    expect(await system.select("SELECT value FROM setting WHERE key = 'session.user_id'")).toEqual([
      { value: String(id) },
    ]);
    expect(await readPinWait(id, at(1, 5))).toBe(0);
    expect(await trySignIn(id, '1111', at(2))).toEqual({ kind: 'wrongPin', triesLeft: 4 });
    expect(await readSignInScreen()).toMatchObject({ last: { name: 'MIRA', at: '2025-06-10T09:01:05' } });
  });

  it('answers a wrong PIN only once its history row is written', async () => {
    const id = await user('niral', 'dataEntry', '1234');
    host.afterReply = async (command) => {
      if (command.cmd === 'db_execute' && (command.args.values as unknown[])[2] === 'login_failed')
        throw 'disk full';
    };
    try {
      expect(await trySignIn(id, '0000', at(3)).catch(failureText)).toBe('disk full');
    } finally {
      host.afterReply = null;
    }
  });

  it('leads a user with a temporary PIN to a new one, which clears the flag', async () => {
    const id = await user('tara', 'dataEntry', '5555', true);
    const result = await trySignIn(id, '5555', at(4));
    expect(result).toMatchObject({ kind: 'ok', user: { mustChangePin: true } });
    if (result.kind !== 'ok') return;
    expect(await saveOwnPin(result.user, '12345', '12354')).toEqual({ kind: 'pinMismatch' });
    expect(await saveOwnPin(result.user, '012345', '012345')).toMatchObject({
      kind: 'ok',
      user: { mustChangePin: false },
    });
    expect(await system.select('SELECT must_change_pin FROM user WHERE id = $1', [id])).toEqual([
      { must_change_pin: 0 },
    ]);
    expect((await history(id)).slice(-2)).toEqual([{ action: 'login' }, { action: 'pin_change' }]);
    expect(await trySignIn(id, '012345', at(5))).toMatchObject({
      kind: 'ok',
      user: { mustChangePin: false },
    });
  });
});

describe('the recovery code', () => {
  it('works once when typed in lower case with O, I and L, and is replaced by a new code', async () => {
    const adminId = await user('asha', 'admin', '7777');
    const before = await readSignInScreen();
    expect(before.recoveryExists).toBe(false);
    expect(await tryRecovery(adminId, { code: 'x', pin: '2468', pin2: '2468' }, at(10))).toEqual({
      kind: 'noCode',
    });

    // Bytes 0 and 1 give the characters 0 and 1, which may be typed as O, I or L.
    const bytes = Uint8Array.from([0, 1, 1, 0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13]);
    const code = await makeRecoveryCode({ id: adminId, role: 'admin' }, at(10), {
      random: () => bytes.slice(),
    });
    expect(code).toBe('0110-2345-6789-ABCD');
    expect((await readSignInScreen()).recoveryExists).toBe(true);

    const typed = 'oil0 2345 6789-abcd';
    expect(await tryRecovery(adminId, { code: typed.slice(1), pin: '2468', pin2: '2468' }, at(11))).toEqual({
      kind: 'wrongCode',
      triesLeft: 4,
    });
    expect(
      await tryRecovery(adminId, { code: ` ${typed} `, pin: '2468', pin2: '2468' }, at(12)),
    ).toMatchObject({
      kind: 'ok',
      admin: { id: adminId, mustChangePin: false },
    });
    expect(await tryRecovery(adminId, { code: typed, pin: '1357', pin2: '1357' }, at(13))).toEqual({
      kind: 'wrongCode',
      triesLeft: 4,
    });
    expect(await trySignIn(adminId, '2468', at(14))).toMatchObject({ kind: 'ok' });
    expect(
      await system.select(
        "SELECT action, user_id, new_json FROM audit_log WHERE entity = 'recovery' ORDER BY id",
      ),
    ).toEqual([
      { action: 'recovery_created', user_id: adminId, new_json: null },
      { action: 'recovery_failed', user_id: null, new_json: '{"admin":"ASHA"}' },
      { action: 'recovery_used', user_id: adminId, new_json: null },
      { action: 'recovery_created', user_id: adminId, new_json: null },
      { action: 'recovery_failed', user_id: null, new_json: '{"admin":"ASHA"}' },
    ]);
    expect(await readRecoveryWait(at(14))).toBe(0);
  });

  it('is made only by a role that may manage the organisation, and used only by an active global admin', async () => {
    const clerkId = await user('clerk', 'dataEntry', '1212');
    expect(await makeRecoveryCode({ id: clerkId, role: 'dataEntry' }, at(20))).toBeNull();
    expect(
      await tryRecovery(clerkId, { code: 'AAAA-AAAA-AAAA-AAAA', pin: '2468', pin2: '2468' }, at(20)),
    ).toEqual({
      kind: 'notAdmin',
    });
  });
});
