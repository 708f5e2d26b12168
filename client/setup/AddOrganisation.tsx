// The form that adds an organisation in a books file of its own, opened in a wide dialog from the
// organisations page of the all-organisations home.
import '../controls/gate.css';
import './setup.css';
import { useRef, useState, type FormEvent } from 'react';
import { failureText } from '../data/connection';
import { useApp } from '../state/app';
import { fill } from '../text/catalogue';
import { englishOnlyChoiceShown, englishOnlyInEffect } from '../text/language';
import { Dialog } from '../controls/Dialog';
import { useFocusFirstError } from '../controls/initialFocus';
import { HelpDot } from '../controls/GatePage';
import { type ChartChoice, firstYearChoice, systemAccounts } from './newBooks';
import { trustChart } from './trustChart';
import { ProfileForm } from './ProfileForm';
import { ProfilePreview } from './ProfilePreview';
import { newProfile, withGujaratiFromEnglish, type LogoCode, type ProfileErrors } from './profileRules';
import { addOrganisation } from './setupData';

export interface AddOrganisationProps {
  onClose: () => void;
  /** After an organisation was added (the form has emptied itself). */
  onAdded: (added: { file: string; id: number; name: string }) => void;
}

/** The dialog with the form; shown while mounted. It cannot be closed while an add is running. */
export function AddOrganisationDialog({ onClose, onAdded }: AddOrganisationProps) {
  const { t, user, toast } = useApp();
  const form = useRef<HTMLFormElement>(null);
  const focusFirstError = useFocusFirstError(form);
  const years = useState(() => firstYearChoice(new Date()))[0];
  const [profile, setProfile] = useState(newProfile);
  const [errors, setErrors] = useState<ProfileErrors>({});
  const [logoRefusal, setLogoRefusal] = useState<LogoCode | null>(null);
  const [yearLabel, setYearLabel] = useState(years.chosen);
  const [chartChoice, setChartChoice] = useState<ChartChoice>('empty');
  // Both languages by default; were English offered alone, English only would be fixed.
  const [englishOnlyChosen, setEnglishOnlyChosen] = useState(false);
  const englishOnly = englishOnlyInEffect(englishOnlyChosen);
  const [busy, setBusy] = useState(false);
  // A refusal or failure is also said inside the form: the dialog covers the toast.
  const [problem, setProblem] = useState<string | null>(null);

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    if (busy) return;
    setBusy(true);
    setProblem(null);
    try {
      const result = await addOrganisation(
        { id: user.id },
        { profile, englishOnly, yearLabel, chart: chartChoice === 'trust' ? trustChart : systemAccounts },
        new Date(),
      );
      if (result.kind === 'errors') {
        setErrors(result.errors);
        focusFirstError();
      } else if (result.kind === 'notAllowed' || result.kind === 'noFile') {
        toast(t.errNotAllowed);
        setProblem(t.errNotAllowed);
      } else {
        const name = profile.nameEn.trim();
        toast(fill(t.orgAdded, { name }));
        setProfile(newProfile());
        setErrors({});
        setLogoRefusal(null);
        onAdded({ file: result.file, id: result.id, name });
      }
    } catch (failure) {
      const text = fill(t.saveFailed, { error: failureText(failure) });
      toast(text);
      setProblem(text);
    } finally {
      setBusy(false);
    }
  };

  return (
    // Escape closes the form, except while an add is running; a press beside it keeps what was typed.
    <Dialog
      labelledBy="add-org-title"
      className="dialog-wide"
      onEscape={() => (busy ? undefined : onClose())}
    >
      <form ref={form} className="dialog-form" onSubmit={(event) => void submit(event)} noValidate>
        <div className="dialog-head title-help">
          <h2 id="add-org-title">{t.addOrgTitle}</h2>
          <HelpDot topic="trustDetails" />
        </div>
        <div className="dialog-body">
          <p className="field-hint">{t.addOrgHint}</p>
          <div className="add-org-choices">
            {englishOnlyChoiceShown() ? (
              <div className="field field-narrow">
                <label htmlFor="add-org-languages">{t.setupLangTitle}</label>
                <select
                  id="add-org-languages"
                  value={englishOnlyChosen ? 'en' : 'both'}
                  disabled={busy}
                  onChange={(event) => setEnglishOnlyChosen(event.target.value === 'en')}
                >
                  <option value="both">{t.setupLangBoth}</option>
                  <option value="en">{t.setupLangEn}</option>
                </select>
              </div>
            ) : null}
            <div className="field field-narrow">
              <label htmlFor="add-org-year">{t.fy}</label>
              <select
                id="add-org-year"
                value={yearLabel}
                disabled={busy}
                onChange={(event) => setYearLabel(event.target.value)}
              >
                {years.labels.map((label) => (
                  <option key={label} value={label}>
                    {label}
                  </option>
                ))}
              </select>
            </div>
            <div className="field add-org-chart">
              <label htmlFor="add-org-chart">{t.chartChoice}</label>
              <select
                id="add-org-chart"
                value={chartChoice}
                disabled={busy}
                aria-describedby="add-org-chart-hint"
                onChange={(event) => setChartChoice(event.target.value === 'trust' ? 'trust' : 'empty')}
              >
                <option value="empty">{t.setupEmpty}</option>
                <option value="trust">{t.setupTrustChart}</option>
              </select>
              <p className="field-hint" id="add-org-chart-hint">
                {chartChoice === 'trust' ? t.setupTrustChartText : t.setupEmptyText}
              </p>
            </div>
          </div>
          <div className="profile-layout">
            <ProfileForm
              profile={profile}
              onChange={(changed) => {
                setProfile(changed);
                setErrors({});
              }}
              errors={errors}
              logoRefusal={logoRefusal}
              onLogoRefused={setLogoRefusal}
              englishOnly={englishOnly}
              disabled={busy}
            />
            <ProfilePreview
              profile={englishOnly ? withGujaratiFromEnglish(profile) : profile}
              yearLabel={yearLabel}
            />
          </div>
        </div>
        <div className="dialog-foot">
          {problem ? (
            <p className="field-error" role="alert">
              {problem}
            </p>
          ) : null}
          <button type="button" className="btn" onClick={onClose} disabled={busy}>
            {t.cancel}
          </button>
          <button type="submit" className="btn primary" disabled={busy}>
            {t.addOrgBtn}
          </button>
        </div>
      </form>
    </Dialog>
  );
}
