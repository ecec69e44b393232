// The Files dataset: a bare frame until the full dataset is written.
window.VN = {
  files: [],
  sets: [],
  time: [],
  people: [],
  tiers: {'1': 'Convicted or charged in the abuse', '2': 'Arrested or charged in other countries over ties to Varnell', '3': 'Enablers and institutions examined by investigators', '4': 'Public figures in the records, not charged'},
  places: [],
  claims: []
};
