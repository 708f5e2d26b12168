// TEMPORARY stand-in for the sign-in screen, until the real one arrives: lists the active users
// and checks a PIN, then hands the user to the application state. Replace this file whole.
import { useEffect, useState } from 'react';
import { systemConnection } from '../data/connections';
import { listUsers, pinHashOf } from '../data/ops/users';
import { setSessionUser } from '../data/session';
import { useApp } from '../frame/app';
import { GateBand } from '../frame/Gate';
import { verifyPin } from './pinHash';
import type { User } from './user';

export function SignIn() {
  const app = useApp();
  const [users, setUsers] = useState<User[]>([]);
  const [chosen, setChosen] = useState<number | null>(null);
  const [pin, setPin] = useState('');
  const [wrong, setWrong] = useState(false);

  useEffect(() => {
    let live = true;
    void systemConnection()
      .then(listUsers)
      .then((all) => live && setUsers(all.filter((u) => u.active)));
    return () => {
      live = false;
    };
  }, []);

  const submit = async () => {
    const user = users.find((u) => u.id === chosen);
    if (!user) return;
    const stored = await pinHashOf(await systemConnection(), user.id);
    if (stored === null || !(await verifyPin(pin, stored))) {
      setWrong(true);
      setPin('');
      return;
    }
    await setSessionUser(user.id);
    await app.signedIn(user);
  };

  return (
    <div className="gate">
      <section className="gate-card" aria-label={app.t.loginBtn}>
        <GateBand t={app.t} />
        <form
          className="stack"
          onSubmit={(e) => {
            e.preventDefault();
            void submit();
          }}
        >
          <div role="radiogroup" aria-label={app.t.loginChooseUser} className="stack">
            {users.map((u) => (
              <label key={u.id} className="choice">
                <input type="radio" name="user" checked={chosen === u.id} onChange={() => setChosen(u.id)} />
                {u.name}
              </label>
            ))}
          </div>
          <label className="field">
            <span>{app.t.loginPin}</span>
            <input
              type="password"
              inputMode="numeric"
              maxLength={6}
              value={pin}
              onChange={(e) => {
                setPin(e.target.value);
                setWrong(false);
              }}
            />
          </label>
          {wrong && <p className="field-error">{app.t.eWrongPin}</p>}
          <button type="submit" className="btn primary" disabled={chosen === null || pin === ''}>
            {app.t.loginBtn}
          </button>
        </form>
      </section>
    </div>
  );
}
