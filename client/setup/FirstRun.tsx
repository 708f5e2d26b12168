// First-run setup: the look of the program, the books' first year, the organisation's profile and the first
// admin, who is then shown the recovery code and signed in.
import './setup.css';
import { useEffect, useRef, useState, type FormEvent } from 'react';
import { failureText } from '../data/connection';
import { booksConnection } from '../data/connections';
import { readProfile } from '../data/ops/profile';
import { isBooksEmpty, needsSeeding } from '../data/ops/seeding';
import { listYears } from '../data/ops/years';
import type { User, YearRecord } from '../data/types';
import { useApp } from '../state/app';
import { AppearanceChoices } from '../settings/AppearanceChoices';
import { fill, type TextKey } from '../text/catalogue';
import { englishOnlyChoiceShown, englishOnlyInEffect } from '../text/language';
import { GatePage } from '../controls/GatePage';
import { focusWhenFree, useFocusFirstError } from '../controls/initialFocus';
import { PinField, TextField } from '../controls/fields';
import { loginAsTyped, type NewUserErrors } from '../auth/inputRules';
import { ruleMessage } from '../auth/messages';
import { RecoveryView } from '../controls/RecoveryView';
import { makeRecoveryCode } from '../auth/signInData';
import { type ChartChoice, firstYearChoice, systemAccounts } from './newBooks';
import { trustChart } from './trustChart';
import { ProfileForm } from './ProfileForm';
import { ProfilePreview } from './ProfilePreview';
import {
  hasErrors,
  newProfile,
  profileErrors as checkProfile,
  withGujaratiFromEnglish,
  type LogoCode,
  type Profile,
  type ProfileErrors,
} from './profileRules';
import { completeSetup, newSetupAttempt, seedBooks, setupErrors, type AdminInput } from './setupData';
import { stepBeside, stepLabels, stepState, wizardSteps, type WizardStep } from './wizard';

interface BooksAtStart {
  empty: boolean;
  profile: Profile | null;
  /** The open year with the latest start, when the books were not empty. */
  openYear: string | null;
}

async function readBooksAtStart(): Promise<BooksAtStart> {
  const books = await booksConnection();
  const [empty, profile, years] = await Promise.all([
    isBooksEmpty(books),
    readProfile(books),
    listYears(books),
  ]);
  const open = years.filter((year: YearRecord) => year.status === 'open').at(-1) ?? years.at(-1);
  return { empty, profile, openYear: open?.label ?? null };
}

export function FirstRun() {
  const { t, toast } = useApp();
  const [books, setBooks] = useState<BooksAtStart | null>(null);
  const [failure, setFailure] = useState<string | null>(null);

  useEffect(() => {
    let left = false;
    readBooksAtStart().then(
      (read) => {
        if (!left) setBooks(read);
      },
      (reason: unknown) => {
        if (left) return;
        setFailure(failureText(reason));
        toast(fill(t.dbError, { error: failureText(reason) }));
      },
    );
    return () => {
      left = true;
    };
    // Read once: the wizard starts from the books as they are when it opens.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, []);

  return (
    <GatePage helpTopic="pageSetup" wide>
      {books ? (
        <Wizard books={books} />
      ) : (
        <p className="gate-status" aria-live="polite">
          {failure ?? t.startupStarting}
        </p>
      )}
    </GatePage>
  );
}

type AdminField = keyof AdminInput;

function Wizard({ books }: { books: BooksAtStart }) {
  const { t, lang, config, setConfig, toast, signedIn } = useApp();
  const steps = wizardSteps(books.empty);
  const years = useState(() => firstYearChoice(new Date()))[0];
  const [step, setStep] = useState<WizardStep>('look');
  const [yearLabel, setYearLabel] = useState(years.chosen);
  const [chartChoice, setChartChoice] = useState<ChartChoice>('empty');
  const [profile, setProfile] = useState<Profile>(() => books.profile ?? newProfile());
  const [profileErrors, setProfileErrors] = useState<ProfileErrors>({});
  const [logoRefusal, setLogoRefusal] = useState<LogoCode | null>(null);
  const [admin, setAdmin] = useState<AdminInput>({ name: '', login: '', pin: '', pin2: '' });
  const [adminErrors, setAdminErrors] = useState<NewUserErrors>({});
  const [busy, setBusy] = useState(false);
  const [done, setDone] = useState<{ user: User; code: string } | null>(null);
  const [finishing, setFinishing] = useState(false);
  const attempt = useState(newSetupAttempt)[0];
  const stepHeading = useRef<HTMLHeadingElement>(null);
  const nameField = useRef<HTMLInputElement>(null);
  const englishOnly = englishOnlyInEffect(config.englishOnly);

  // Each step opens with its heading, or on the admin step its first field, in focus.
  useEffect(() => focusWhenFree(() => (step === 'admin' ? nameField.current : stepHeading.current)), [step]);

  const profileToSave = () => (englishOnly ? withGujaratiFromEnglish(profile) : profile);
  const stepBox = useRef<HTMLDivElement>(null);
  /** After a check: the first field with an error takes focus, once the errors are drawn. */
  const focusFirstError = useFocusFirstError(stepBox);
  const go = (offset: -1 | 1) => setStep(stepBeside(steps, step, offset));

  const next = (event: FormEvent) => {
    event.preventDefault();
    if (step === 'org') {
      const errors = checkProfile(profileToSave());
      setProfileErrors(errors);
      if (hasErrors(errors)) {
        focusFirstError();
        return;
      }
    }
    go(1);
  };

  const finish = async (event: FormEvent) => {
    event.preventDefault();
    if (busy) return;
    const toSave = profileToSave();
    const errors = setupErrors(toSave, admin);
    if (errors) {
      setProfileErrors(errors.profile);
      setAdminErrors(errors.admin);
      if (hasErrors(errors.admin)) focusFirstError();
      else setStep('org');
      return;
    }
    setBusy(true);
    try {
      // Every step can be tried again: a try that stopped half-way left books with a year but no chart,
      // or an admin this wizard finds again by its login, and the next try completes what is missing.
      const connection = await booksConnection();
      if (await needsSeeding(connection)) {
        await seedBooks(connection, chartChoice === 'trust' ? trustChart : systemAccounts, yearLabel);
      }
      const result = await completeSetup(toSave, admin, lang, new Date(), { attempt });
      if (result.kind === 'errors') {
        setProfileErrors(result.errors.profile);
        setAdminErrors(result.errors.admin);
        return;
      }
      const code = await makeRecoveryCode({ id: result.user.id, role: 'admin' }, new Date());
      if (code === null) await signIn(result.user);
      else setDone({ user: result.user, code });
    } catch (reason) {
      toast(fill(t.saveFailed, { error: failureText(reason) }));
    } finally {
      setBusy(false);
    }
  };

  const signIn = async (user: User) => {
    setFinishing(true);
    try {
      toast(fill(t.setupDone, { name: user.name }));
      await signedIn(user);
    } finally {
      setFinishing(false);
    }
  };

  if (done)
    return <RecoveryView code={done.code} busy={finishing} onContinue={() => void signIn(done.user)} />;

  const heading = (key: TextKey) => (
    <h3 className="step-title" ref={stepHeading} tabIndex={-1}>
      {t[key]}
    </h3>
  );
  const adminError = (field: AdminField) => {
    const code = adminErrors[field];
    return code ? t[ruleMessage(code).key] : null;
  };
  const editAdmin = (field: AdminField, value: string) => {
    setAdmin({ ...admin, [field]: value });
    if (adminErrors[field]) setAdminErrors({ ...adminErrors, [field]: undefined });
  };
  const buttons = (submit: TextKey) => (
    <div className="gate-actions">
      {step !== steps[0] ? (
        <button type="button" className="btn" onClick={() => go(-1)} disabled={busy}>
          {t.back}
        </button>
      ) : null}
      <button type="submit" className="btn primary" disabled={busy}>
        {t[submit]}
      </button>
    </div>
  );

  return (
    <div
      className="wizard"
      ref={stepBox}
      onKeyDown={(event) => {
        // Escape steps back, as the Back button does; typed values stay.
        if (event.key !== 'Escape' || busy || step === steps[0] || event.defaultPrevented) return;
        event.preventDefault();
        go(-1);
      }}
    >
      <h2 className="wizard-title">{t.setupTitle}</h2>
      <ol className="steps">
        {steps.map((s, index) => (
          <li
            key={s}
            className={`step ${stepState(steps, s, step)}`}
            aria-current={s === step ? 'step' : undefined}
          >
            <span className="step-number" aria-hidden="true">
              {index + 1}
            </span>
            <span className="step-label">{t[stepLabels[s]]}</span>
          </li>
        ))}
      </ol>

      {step === 'look' ? (
        <form className="wizard-step" onSubmit={next}>
          {heading('setupLookTitle')}
          <p className="field-hint">{t.setupLookHint}</p>
          {englishOnlyChoiceShown() ? (
            <fieldset className="choice-group">
              <legend>{t.setupLangTitle}</legend>
              <div className="choice-row">
                {(
                  [
                    [false, 'setupLangBoth', 'setupLangBothText'],
                    [true, 'setupLangEn', 'setupLangEnText'],
                  ] as const
                ).map(([on, title, text]) => (
                  <label key={title} className="choice-card">
                    <input
                      type="radio"
                      name="setup-languages"
                      checked={config.englishOnly === on}
                      onChange={() =>
                        void setConfig('englishOnly', on).catch((e: unknown) =>
                          toast(fill(t.saveFailed, { error: failureText(e) })),
                        )
                      }
                    />
                    <span className="choice-title">{t[title]}</span>
                    <span className="choice-text">{t[text]}</span>
                  </label>
                ))}
              </div>
              <p className="field-hint">{t.setupLangHint}</p>
            </fieldset>
          ) : null}
          <AppearanceChoices intro={false} />
          {buttons('next')}
        </form>
      ) : null}

      {step === 'data' ? (
        <form className="wizard-step" onSubmit={next}>
          {heading('setupDataTitle')}
          <div className="choice-row" role="radiogroup" aria-label={t.chartChoice}>
            {(
              [
                ['empty', 'setupEmpty', 'setupEmptyText'],
                ['trust', 'setupTrustChart', 'setupTrustChartText'],
              ] as const
            ).map(([choice, title, text]) => (
              <label key={choice} className="choice-card">
                <input
                  type="radio"
                  name="setup-data"
                  checked={chartChoice === choice}
                  onChange={() => setChartChoice(choice)}
                />
                <span className="choice-title">{t[title]}</span>
                <span className="choice-text">{t[text]}</span>
              </label>
            ))}
          </div>
          <div className="field field-narrow">
            <label htmlFor="setup-year">{t.fy}</label>
            <select id="setup-year" value={yearLabel} onChange={(event) => setYearLabel(event.target.value)}>
              {years.labels.map((label) => (
                <option key={label} value={label}>
                  {label}
                </option>
              ))}
            </select>
          </div>
          {buttons('next')}
        </form>
      ) : null}

      {step === 'org' ? (
        <form className="wizard-step" onSubmit={next} noValidate>
          {heading('stepOrg')}
          <div className="profile-layout">
            <ProfileForm
              profile={profile}
              onChange={(changed) => {
                setProfile(changed);
                setProfileErrors({});
              }}
              errors={profileErrors}
              logoRefusal={logoRefusal}
              onLogoRefused={setLogoRefusal}
              englishOnly={englishOnly}
            />
            <ProfilePreview profile={profileToSave()} yearLabel={books.empty ? yearLabel : books.openYear} />
          </div>
          {buttons('next')}
        </form>
      ) : null}

      {step === 'admin' ? (
        <form className="wizard-step" onSubmit={(event) => void finish(event)} noValidate>
          {heading('setupAdminTitle')}
          <p>{t.setupAdminText}</p>
          <div className="form-grid">
            <TextField
              label={t.uName}
              value={admin.name}
              inputRef={nameField}
              autoComplete="off"
              onValue={(value) => editAdmin('name', value)}
              error={adminError('name')}
            />
            <TextField
              label={t.uLogin}
              value={admin.login}
              autoComplete="off"
              autoCapitalize="none"
              spellCheck={false}
              onValue={(value) => editAdmin('login', loginAsTyped(value))}
              error={adminError('login')}
            />
            <PinField
              label={t.pinCode}
              value={admin.pin}
              onValue={(value) => editAdmin('pin', value)}
              error={adminError('pin')}
            />
            <PinField
              label={t.pin2}
              value={admin.pin2}
              onValue={(value) => editAdmin('pin2', value)}
              error={adminError('pin2')}
            />
          </div>
          {buttons('finish')}
        </form>
      ) : null}
    </div>
  );
}

export default FirstRun;
