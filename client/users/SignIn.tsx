// The sign-in screen: who is signing in, their PIN, and the waits after wrong tries. From here a user with
// a temporary PIN goes on to choose a new one, an Admin who forgot the PIN to the recovery form, and the
// Admin whose sign-in finished a first run that stopped half-way to the new recovery code.
import { useCallback, useEffect, useRef, useState, type FormEvent, type KeyboardEvent } from 'react';
import { failureText } from '../data/connection';
import type { User } from '../data/types';
import { useApp } from '../state/app';
import { fill, type TextTable } from '../text/catalogue';
import { GatePage } from '../controls/GatePage';
import { PinField } from '../controls/fields';
import { focusWhenFree } from '../controls/initialFocus';
import { signInMessage, waitMessage, type Message } from '../auth/messages';
import { PinChangeForm } from './PinChangeForm';
import { RecoveryForm } from './RecoveryForm';
import { RecoveryView } from '../controls/RecoveryView';
import { roleTextKey } from '../auth/roles';
import {
  avatarInitial,
  canSignIn,
  lastSignInWhen,
  roleWordShown,
  signInChoices,
  waitPollMs,
} from '../auth/signInScreen';
import { readPinWait, readSignInScreen, trySignIn, type SignInScreenFacts } from '../auth/signInData';

type Mode =
  | { kind: 'signIn' }
  | { kind: 'pinChange'; user: User }
  | { kind: 'recover' }
  /** A recovery code to show once: after a recovery, or made as this sign-in finished first run. */
  | { kind: 'recovered'; admin: User; code: string };

const shown = (t: TextTable, message: Message) => fill(t[message.key], message.params);

export function SignIn() {
  const { t, lang, org, toast, signedIn } = useApp();
  const [facts, setFacts] = useState<SignInScreenFacts | null>(null);
  const [mode, setMode] = useState<Mode>({ kind: 'signIn' });
  const [finishing, setFinishing] = useState(false);

  useEffect(() => {
    let left = false;
    readSignInScreen().then(
      (read) => {
        if (!left) setFacts(read);
      },
      (failure: unknown) => {
        if (!left) toast(fill(t.dbError, { error: failureText(failure) }));
      },
    );
    return () => {
      left = true;
    };
    // Read once on entry; the language does not change what is read.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, []);

  const finish = async (user: User) => {
    setFinishing(true);
    try {
      await signedIn(user);
    } finally {
      setFinishing(false);
    }
  };

  const orgLine =
    facts?.organisationCount === 1 && org
      ? [lang === 'gu' ? org.nameGu : org.nameEn, lang === 'gu' ? org.cityGu : org.cityEn]
          .map((part) => part.trim())
          .filter((part) => part !== '')
          .join(' – ')
      : '';

  return (
    <GatePage helpTopic="pageLogin">
      {orgLine ? <p className="gate-org">{orgLine}</p> : null}
      {mode.kind === 'pinChange' ? (
        <PinChangeForm user={mode.user} onDone={finish} />
      ) : mode.kind === 'recover' && facts ? (
        <RecoveryForm
          users={facts.users}
          onRecovered={(admin, code) => setMode({ kind: 'recovered', admin, code })}
          onBack={() => setMode({ kind: 'signIn' })}
        />
      ) : mode.kind === 'recovered' ? (
        <RecoveryView
          code={mode.code}
          busy={finishing}
          onContinue={() =>
            mode.admin.mustChangePin
              ? setMode({ kind: 'pinChange', user: mode.admin })
              : void finish(mode.admin)
          }
        />
      ) : facts ? (
        <SignInForm
          facts={facts}
          onSignedIn={(user, recoveryCode) =>
            recoveryCode !== undefined
              ? setMode({ kind: 'recovered', admin: user, code: recoveryCode })
              : user.mustChangePin
                ? setMode({ kind: 'pinChange', user })
                : void finish(user)
          }
          onForgot={() => setMode({ kind: 'recover' })}
        />
      ) : (
        <p className="gate-status" aria-live="polite">
          {t.startupStarting}
        </p>
      )}
    </GatePage>
  );
}

function SignInForm({
  facts,
  onSignedIn,
  onForgot,
}: {
  facts: SignInScreenFacts;
  /** recoveryCode: the sign-in finished a first run that stopped half-way, and this code is to be shown. */
  onSignedIn: (user: User, recoveryCode?: string) => void;
  onForgot: () => void;
}) {
  const { t, toast } = useApp();
  const choices = signInChoices(facts.users);
  const [chosenId, setChosenId] = useState<number | null>(choices.chosenId);
  const [pin, setPin] = useState('');
  const [running, setRunning] = useState(false);
  const [waitSeconds, setWaitSeconds] = useState(0);
  const [error, setError] = useState<Message | null>(null);
  const pinField = useRef<HTMLInputElement>(null);
  const showRole = roleWordShown(facts.organisationCount);
  const when = facts.last ? lastSignInWhen(facts.last.at) : null;

  // The chosen user's wait, read again every few seconds while the form is open.
  const pollWait = useCallback((userId: number) => {
    let left = false;
    const read = () =>
      readPinWait(userId, new Date()).then(
        (seconds) => {
          if (!left) setWaitSeconds(seconds);
        },
        () => undefined,
      );
    void read();
    const timer = setInterval(() => void read(), waitPollMs);
    return () => {
      left = true;
      clearInterval(timer);
    };
  }, []);

  useEffect(() => (chosenId === null ? undefined : pollWait(chosenId)), [chosenId, pollWait]);
  // The only user is chosen at once: straight to the PIN.
  useEffect(
    () => (choices.chosenId === null ? undefined : focusWhenFree(() => pinField.current)),
    [choices.chosenId],
  );

  // Choosing with the pointer, Enter or Space goes on to the PIN; the arrow keys only move among the
  // users, so that the keyboard can reach every card.
  const pointerChoosing = useRef(false);
  const choose = (userId: number, toPin: boolean) => {
    // Choosing clears a shown error, also when the card was chosen already.
    setError(null);
    if (userId !== chosenId) {
      setPin('');
      setWaitSeconds(0);
      setChosenId(userId);
    }
    if (toPin) requestAnimationFrame(() => pinField.current?.focus());
  };

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    if (chosenId === null || !canSignIn({ chosenId, pin, running, waitSeconds })) return;
    setRunning(true);
    try {
      const result = await trySignIn(chosenId, pin, new Date());
      if (result.kind === 'ok') {
        onSignedIn(result.user, result.recoveryCode);
        return;
      }
      // A wait is shown from the polled wait alone, so that it goes away when the wait ends.
      if (result.kind === 'wait') setWaitSeconds(result.seconds);
      setError(result.kind === 'wait' ? null : signInMessage(result));
    } catch (failure) {
      toast(fill(t.dbError, { error: failureText(failure) }));
    } finally {
      setRunning(false);
      setPin('');
      // The field is enabled again only after this render; focus it then.
      requestAnimationFrame(() => pinField.current?.focus());
    }
  };

  const pinKeys = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.key !== 'Escape') return;
    event.preventDefault();
    if (pin !== '') setPin('');
    else document.querySelector<HTMLInputElement>('.user-choice input:checked, .user-choice input')?.focus();
  };

  const waiting = waitSeconds > 0;
  const errorText = waiting ? shown(t, waitMessage(waitSeconds)) : error ? shown(t, error) : null;

  return (
    <form className="gate-form" onSubmit={(event) => void submit(event)} noValidate>
      <h2 className="sr-only">{t.loginTitle}</h2>
      <fieldset className="user-choice">
        <legend>{t.loginChooseUser}</legend>
        <div className="user-cards">
          {choices.users.map((user) => (
            <label
              key={user.id}
              className={`user-card${user.id === chosenId ? ' chosen' : ''}`}
              onPointerDown={() => (pointerChoosing.current = true)}
            >
              <input
                type="radio"
                name="sign-in-user"
                value={user.id}
                checked={user.id === chosenId}
                onChange={() => choose(user.id, false)}
                onClick={() => {
                  if (pointerChoosing.current) choose(user.id, true);
                  pointerChoosing.current = false;
                }}
                onKeyDown={(event) => {
                  if (event.key === 'Enter' || event.key === ' ') {
                    event.preventDefault();
                    choose(user.id, true);
                  }
                }}
              />
              <span className="user-card-avatar" aria-hidden="true">
                {avatarInitial(user.name)}
              </span>
              <span className="user-card-text">
                <span className="user-card-name">{user.name}</span>
                {showRole ? <span className="user-card-role">{t[roleTextKey(user.role)]}</span> : null}
              </span>
            </label>
          ))}
        </div>
      </fieldset>
      <PinField
        label={t.loginPin}
        value={pin}
        inputRef={pinField}
        disabled={chosenId === null}
        onValue={setPin}
        onKeyDown={pinKeys}
        error={errorText}
      />
      <div className="gate-actions">
        {facts.recoveryExists ? (
          <button type="button" className="link" onClick={onForgot}>
            {t.forgotPin}
          </button>
        ) : null}
        <button
          type="submit"
          className="btn primary"
          disabled={!canSignIn({ chosenId, pin, running, waitSeconds })}
        >
          {t.loginBtn}
        </button>
      </div>
      {facts.last && when ? (
        <p className="gate-note">{fill(t.lastSignIn, { name: facts.last.name, when })}</p>
      ) : null}
    </form>
  );
}

export default SignIn;
