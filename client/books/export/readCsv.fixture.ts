// Reading a CSV back as a spreadsheet would, for tests: RFC 4180 fields, CR LF between records, the
// byte-order mark first. A bare line break outside quotes is kept as text, so a writer that forgot
// to quote one shows up as a wrong field rather than an extra record.
export function readCsv(text: string): string[][] {
  if (!text.startsWith('\uFEFF')) throw new Error('the CSV does not begin with a byte-order mark');
  const records: string[][] = [];
  let record: string[] = [];
  let field = '';
  let quoted = false;
  let fieldStart = true;
  for (let i = 1; i < text.length; i++) {
    const c = text[i] as string;
    if (quoted) {
      if (c !== '"') field += c;
      else if (text[i + 1] === '"') {
        field += '"';
        i++;
      } else quoted = false;
    } else if (c === '"' && fieldStart) {
      quoted = true;
    } else if (c === ',') {
      record.push(field);
      field = '';
      fieldStart = true;
      continue;
    } else if (c === '\r' && text[i + 1] === '\n') {
      record.push(field);
      records.push(record);
      record = [];
      field = '';
      fieldStart = true;
      i++;
      continue;
    } else {
      field += c;
    }
    fieldStart = false;
  }
  if (field !== '' || record.length > 0) throw new Error('the last record does not end with CR LF');
  return records;
}
