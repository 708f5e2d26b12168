// The organisation profile form: logo, name and address, contact, registration. Used by first-run setup,
// the add-organisation form and the organisation details in settings. The form holds no state of its own:
// the caller keeps the profile and the errors, and decides when the checks run.
import { useRef, type ReactNode } from 'react';
import { useApp } from '../state/app';
import type { TextKey } from '../text/catalogue';
import { Field, TextField } from '../controls/fields';
import {
  logoError,
  logoTypes,
  profileCodeText,
  type LogoCode,
  type Profile,
  type ProfileErrors,
  type ProfileField,
} from './profileRules';

export interface ProfileFormProps {
  profile: Profile;
  onChange: (profile: Profile) => void;
  errors: ProfileErrors;
  /** A logo file that was refused, shown under the logo. */
  logoRefusal?: LogoCode | null;
  onLogoRefused?: (code: LogoCode | null) => void;
  englishOnly: boolean;
  disabled?: boolean;
}

/** Reads a picture file as the data URL the profile stores. */
function readDataUrl(file: File): Promise<string> {
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => resolve(String(reader.result));
    reader.onerror = () => reject(reader.error ?? new Error('the file could not be read'));
    reader.readAsDataURL(file);
  });
}

export function ProfileForm({
  profile,
  onChange,
  errors,
  logoRefusal = null,
  onLogoRefused,
  englishOnly,
  disabled = false,
}: ProfileFormProps) {
  const { t } = useApp();
  const fileInput = useRef<HTMLInputElement>(null);
  const set = (field: ProfileField, value: string) => onChange({ ...profile, [field]: value });
  const errorOf = (field: ProfileField) => {
    const code = errors[field];
    return code ? t[profileCodeText(code)] : null;
  };
  const required = (label: string): ReactNode => (
    <>
      {label}
      <span className="required-mark">
        {' ('}
        {t.requiredMark}
        {')'}
      </span>
    </>
  );
  // With English only the Gujarati fields are hidden and the English ones take the plain labels; an error
  // of a hidden Gujarati name shows under the English one.
  const label = (englishKey: TextKey, plainKey: TextKey) => (englishOnly ? t[plainKey] : t[englishKey]);

  const text = (field: ProfileField, labelText: ReactNode, extra: Record<string, unknown> = {}) => (
    <TextField
      label={labelText}
      value={profile[field]}
      onValue={(value) => set(field, value)}
      error={errorOf(field)}
      disabled={disabled}
      {...extra}
    />
  );

  const area = (field: ProfileField, labelText: string) => (
    <Field label={labelText}>
      {({ id }) => (
        <textarea
          id={id}
          rows={2}
          value={profile[field]}
          disabled={disabled}
          onChange={(event) => set(field, event.target.value)}
        />
      )}
    </Field>
  );

  const pickLogo = async (file: File | undefined) => {
    if (!file) return;
    const refusal = logoError(file);
    onLogoRefused?.(refusal);
    if (refusal) return;
    try {
      onChange({ ...profile, logo: await readDataUrl(file) });
    } catch {
      onLogoRefused?.('logoType');
    }
  };

  const nameEnError = errorOf('nameEn') ?? (englishOnly ? errorOf('nameGu') : null);

  return (
    <div className="profile-form">
      <fieldset className="form-section">
        <legend>{t.logo}</legend>
        <div className="logo-row">
          <div className="logo-box">
            {profile.logo ? <img src={profile.logo} alt={t.logo} /> : <span>{t.noLogo}</span>}
          </div>
          <div className="logo-actions">
            <p className="field-hint">{t.logoHint}</p>
            <div className="button-row">
              <button
                type="button"
                className="btn"
                disabled={disabled}
                onClick={() => fileInput.current?.click()}
              >
                {t.pickLogo}
              </button>
              {profile.logo ? (
                <button
                  type="button"
                  className="btn"
                  disabled={disabled}
                  onClick={() => {
                    onLogoRefused?.(null);
                    onChange({ ...profile, logo: '' });
                  }}
                >
                  {t.rmLogo}
                </button>
              ) : null}
            </div>
            {logoRefusal ? (
              <p className="field-error" role="alert">
                {t[profileCodeText(logoRefusal)]}
              </p>
            ) : null}
            <input
              ref={fileInput}
              type="file"
              accept={logoTypes.join(',')}
              hidden
              onChange={(event) => {
                void pickLogo(event.target.files?.[0]);
                event.target.value = '';
              }}
            />
          </div>
        </div>
      </fieldset>

      <fieldset className="form-section">
        <legend>{t.secName}</legend>
        <div className="form-grid">
          {englishOnly ? null : text('nameGu', required(t.nameGu), { lang: 'gu' })}
          <TextField
            label={required(label('nameEn', 'nameOrgPlain'))}
            value={profile.nameEn}
            onValue={(value) => set('nameEn', value)}
            error={nameEnError}
            disabled={disabled}
          />
          {text('shortName', t.orgShort, { hint: t.orgShortHint, autoCapitalize: 'characters' })}
          {englishOnly ? null : area('addrGu', t.addrGu)}
          {area('addrEn', label('addrEn', 'addrPlain'))}
          {englishOnly ? null : text('cityGu', t.cityGu, { lang: 'gu' })}
          {text('cityEn', label('cityEn', 'cityPlain'))}
          {text('pin', t.pin, { inputMode: 'numeric', autoComplete: 'postal-code' })}
        </div>
      </fieldset>

      <fieldset className="form-section">
        <legend>{t.secContact}</legend>
        <div className="form-grid">
          {text('phone1', t.phone1, { type: 'tel', inputMode: 'numeric' })}
          {text('phone2', t.phone2, { type: 'tel', inputMode: 'numeric' })}
          {text('email', t.email, { type: 'email', autoComplete: 'email' })}
        </div>
      </fieldset>

      <fieldset className="form-section">
        <legend>{t.secReg}</legend>
        <div className="form-grid">
          {text('regNo', t.regNo)}
          {text('pan', t.pan, { autoCapitalize: 'characters' })}
          {text('g80', t.g80)}
          {englishOnly ? null : text('signGu', t.signGu, { lang: 'gu' })}
          {text('signEn', label('signEn', 'signPlain'))}
        </div>
      </fieldset>
    </div>
  );
}
